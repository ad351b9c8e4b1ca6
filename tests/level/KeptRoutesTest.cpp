// Routes the search keeps for a walker that searches the same way again, on
// one board with two walls: a long one on the left, around which the floods
// find the way, and a short one on the right, around which the guided search
// does. Each case plans the same way a few times with changes in between
// (units stepping, dying, coming back, walls opening) and compares every
// plan with the reference's from the same state; it also says whether the
// kept route must answer, must not, or may.
#include "level/KeptRoutes.h"

#include "level/Level.h"
#include "level/PathSearch.h"
#include "objects/Electron.h"
#include "objects/Oxygen.h"
#include "objects/Track.h"
#include "reference/ReferenceSearch.h"
#include "support/Boards.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int W = 40, H = 40;

// The left wall along column 8 from row 1 to 38: from (5, 19) to (11, 20)
// the way goes round either end, 45 steps each, far more than the crow's 7.
// The right wall along column 24 from row 14 to 26: from (17, 20) to
// (31, 20) round either end, 28 steps against 14.
std::vector<uint8_t> Walls()
{
    std::vector<uint8_t> blocked(size_t(W) * H, 0);
    for (int y = 1; y < H - 1; ++y)
        blocked[size_t(8) + size_t(y) * W] = 1;
    for (int y = 14; y <= 26; ++y)
        blocked[size_t(24) + size_t(y) * W] = 1;
    return blocked;
}

enum Expect { REUSED, SEARCHED, EITHER };

class Scene {
public:
    Scene() : board(test::BoardText(W, H, Walls())) {}

    Level& GetLevel() { return board.GetLevel(); }
    Character::Character* Electron(Coordinates at) { return board.Add(new Character::Electron(at)); }
    Character::Character* Oxygen(Coordinates at) { return board.Add(new Character::Oxygen(at)); }
    // A step of unit onto to, written as walking writes it.
    void Put(Character::Character* unit, Coordinates to)
    {
        GetLevel().SetObject(unit->Tile(), nullptr);
        unit->position = Position{to.x * TILE_SIZE, to.y * TILE_SIZE};
        GetLevel().SetObject(to, unit);
        unit->path.clear();
    }
    const KeptRoutes::Counts& Done() { return GetLevel().GetPathSearch().Routes().Done(); }

    // The walker's plan to tile, with the game's search and the reference;
    // the walker keeps the game's plan. expect says whether a kept route
    // answered.
    void Plan(Character::Character* walker, Coordinates tile, Expect expect, const std::string& when)
    {
        const std::deque<Coordinates> before = walker->path;
        const uint64_t reused = Done().reused;
        walker->GoTo(tile, true);
        const std::deque<Coordinates> fast = walker->path;
        const bool answered = Done().reused > reused;
        walker->path = before;
        test::ReferenceGoTo(*walker, tile, true);
        const std::deque<Coordinates> expected = walker->path;
        walker->path = fast;
        EXPECT_EQ(test::RouteText(fast), test::RouteText(expected)) << when;
        if (expect != EITHER) {
            EXPECT_EQ(answered, expect == REUSED) << when << ": " << (answered ? "kept route answered" : "searched");
        }
        last = fast;
    }

    test::Board board;
    std::deque<Coordinates> last; // the last plan
};

struct Case {
    const char* name;
    std::function<void(Scene&)> play;
};

// The highest row a route passes.
int Top(const std::deque<Coordinates>& route)
{
    int top = H;
    for (Coordinates c : route)
        top = std::min(top, c.y);
    return top;
}

// The ends of the two ways.
const Coordinates LEFT_FROM{5, 19}, LEFT_TO{11, 20}, RIGHT_FROM{17, 20}, RIGHT_TO{31, 20};

} // namespace

TEST(KeptRoutes, AKeptRouteAnswersOnlyWhileItIsStillTheFirst)
{
    const Case cases[] = {
        // The first plan is a search, whose route (short) is kept, and from
        // the second on the kept route answers.
        {"nothing changes (floods, guided)", [](Scene& s) {
             for (Coordinates from : {LEFT_FROM, RIGHT_FROM}) {
                 auto* walker = s.Oxygen(from);
                 const Coordinates to = from.x == LEFT_FROM.x ? LEFT_TO : RIGHT_TO;
                 s.Plan(walker, to, SEARCHED, "first");
                 s.Plan(walker, to, REUSED, "second");
                 for (int k = 0; k < 3; ++k)
                     s.Plan(walker, to, REUSED, "again");
             }
             EXPECT_EQ(s.Done().kept, 2u);
         }},
        {"a unit walks far from what the search reached", [](Scene& s) {
             auto* walker = s.Oxygen(RIGHT_FROM);
             auto* far = s.Electron({37, 2});
             s.Plan(walker, RIGHT_TO, SEARCHED, "first");
             s.Plan(walker, RIGHT_TO, REUSED, "kept");
             for (int y = 3; y < 8; ++y) {
                 s.Put(far, {37, y});
                 s.Plan(walker, RIGHT_TO, REUSED, "a unit walking far off");
             }
         }},
        {"a unit steps onto the route, then off it", [](Scene& s) {
             auto* walker = s.Oxygen(RIGHT_FROM);
             auto* unit = s.Electron({37, 37});
             s.Plan(walker, RIGHT_TO, SEARCHED, "first");
             s.Plan(walker, RIGHT_TO, REUSED, "kept");
             s.Put(unit, s.last[10]);
             s.Plan(walker, RIGHT_TO, SEARCHED, "the route shut");
             s.Plan(walker, RIGHT_TO, REUSED, "the way round it, kept");
             s.Put(unit, {37, 37});
             s.Plan(walker, RIGHT_TO, SEARCHED, "the first route open again");
         }},
        // Over the wall and under it are as long; over comes first (up
        // before down). A unit on the way over sends the route under; when
        // it leaves, the route over is the first again though no shorter.
        {"an equally short route that comes first opens (guided)", [](Scene& s) {
             auto* walker = s.Oxygen(RIGHT_FROM);
             auto* unit = s.Electron({24, 13});
             s.Plan(walker, RIGHT_TO, SEARCHED, "first");
             s.Plan(walker, RIGHT_TO, REUSED, "kept, under the wall");
             s.Plan(walker, RIGHT_TO, REUSED, "again");
             s.Put(unit, {37, 37});
             s.Plan(walker, RIGHT_TO, SEARCHED, "the way over open again");
             EXPECT_EQ(Top(s.last), 13) << "over the wall";
         }},
        {"an equally short route that comes first opens (floods)", [](Scene& s) {
             auto* walker = s.Oxygen(LEFT_FROM);
             auto* unit = s.Electron({8, 0});
             s.Plan(walker, LEFT_TO, SEARCHED, "first");
             s.Plan(walker, LEFT_TO, REUSED, "kept, under the wall");
             s.Plan(walker, LEFT_TO, REUSED, "again");
             s.Put(unit, {37, 37});
             s.Plan(walker, LEFT_TO, SEARCHED, "the way over open again");
             EXPECT_EQ(Top(s.last), 0) << "over the wall";
         }},
        // A unit fills a gap in a wall: the way round is kept. It leaves,
        // dies there, or the wall next to it opens: the way is shorter.
        {"a unit in a gap of the wall leaves", [](Scene& s) {
             for (Coordinates gap : {Coordinates{24, 20}, Coordinates{8, 19}}) {
                 s.GetLevel().SetObject(gap, nullptr);
                 auto* unit = s.Electron(gap);
                 const bool left = gap.x == 8;
                 auto* walker = s.Oxygen(left ? LEFT_FROM : RIGHT_FROM);
                 const Coordinates to = left ? LEFT_TO : RIGHT_TO;
                 s.Plan(walker, to, SEARCHED, "first");
                 s.Plan(walker, to, REUSED, "kept");
                 s.Plan(walker, to, REUSED, "again");
                 s.Put(unit, {left ? 36 : 37, 37});
                 s.Plan(walker, to, SEARCHED, "through the gap");
             }
         }},
        {"a unit in a gap of the wall dies, then comes back", [](Scene& s) {
             s.GetLevel().SetObject({24, 20}, nullptr);
             auto* unit = s.Electron({24, 20});
             auto* walker = s.Oxygen(RIGHT_FROM);
             s.Plan(walker, RIGHT_TO, SEARCHED, "first");
             s.Plan(walker, RIGHT_TO, REUSED, "kept");
             s.Plan(walker, RIGHT_TO, REUSED, "again");
             unit->SetLife(0, false);
             s.Plan(walker, RIGHT_TO, SEARCHED, "over the remains");
             unit->SetLife(4, false); // no cell written
             s.Plan(walker, RIGHT_TO, SEARCHED, "the remains alive again, round the wall, kept");
             s.Plan(walker, RIGHT_TO, REUSED, "again");
         }},
        {"the wall opens next to the way, or far from it", [](Scene& s) {
             auto* walker = s.Oxygen(RIGHT_FROM);
             s.Plan(walker, RIGHT_TO, SEARCHED, "first");
             s.Plan(walker, RIGHT_TO, REUSED, "kept");
             s.GetLevel().SetObject({24, 20}, nullptr);
             s.Plan(walker, RIGHT_TO, SEARCHED, "through the opening");
             s.Plan(walker, RIGHT_TO, EITHER, "straight");
             s.Plan(walker, {RIGHT_TO.x, RIGHT_TO.y + 1}, SEARCHED, "the next tile");
             s.Plan(walker, {24, 30}, EITHER, "below the wall");
             s.Plan(walker, {24, 30}, EITHER, "again");
             s.GetLevel().SetObject({8, 30}, nullptr);
             s.Plan(walker, {24, 30}, EITHER, "a wall opened far off");
         }},
        // Remains on the way are passable, and a kept route over them ends
        // when they come back.
        {"remains on the route come back to life", [](Scene& s) {
             auto* walker = s.Oxygen(RIGHT_FROM);
             auto* unit = s.Electron({24, 13});
             unit->SetLife(0, false);
             s.Plan(walker, RIGHT_TO, SEARCHED, "first");
             s.Plan(walker, RIGHT_TO, REUSED, "kept, over the remains");
             s.Plan(walker, RIGHT_TO, REUSED, "again");
             unit->SetLife(4, false);
             s.Plan(walker, RIGHT_TO, SEARCHED, "the remains alive");
         }},
        // The walker steps, or halts between two tiles: the start changes,
        // or is the tile ahead; the destination changes.
        {"the walker moves, the destination moves", [](Scene& s) {
             auto* walker = s.Oxygen(RIGHT_FROM);
             s.Plan(walker, RIGHT_TO, SEARCHED, "first");
             s.Plan(walker, RIGHT_TO, REUSED, "kept");
             s.Put(walker, {RIGHT_FROM.x + 1, RIGHT_FROM.y});
             s.Plan(walker, RIGHT_TO, SEARCHED, "a step on");
             s.Plan(walker, RIGHT_TO, REUSED, "kept");
             s.Plan(walker, RIGHT_TO, REUSED, "again");
             s.Plan(walker, {RIGHT_TO.x, RIGHT_TO.y + 1}, SEARCHED, "the destination a tile down");
             test::PartWay(s.GetLevel(), *walker, walker->Tile(), {0, -1}, 6);
             s.Plan(walker, RIGHT_TO, SEARCHED, "halfway up a step");
             s.Plan(walker, RIGHT_TO, REUSED, "kept");
             s.Plan(walker, RIGHT_TO, REUSED, "from the tile ahead");
         }},
        // Another walker passes the kept one's held tiles as walls; its own
        // route is its own.
        {"two walkers, each its own route", [](Scene& s) {
             auto* one = s.Oxygen(RIGHT_FROM);
             auto* two = s.Oxygen({RIGHT_FROM.x, RIGHT_FROM.y - 1});
             for (int k = 0; k < 2; ++k) {
                 s.Plan(one, RIGHT_TO, EITHER, "one");
                 s.Plan(two, RIGHT_TO, EITHER, "two");
             }
             s.Plan(one, RIGHT_TO, REUSED, "one again");
             s.Plan(two, RIGHT_TO, REUSED, "two again");
         }},
        // Toward a building the route leaves out its tile, so its last tile
        // is one next to the building; a unit steps there, and leaves. The
        // building falls and its tile is the route's end.
        {"toward a building behind the wall, which falls", [](Scene& s) {
             auto* walker = s.Oxygen(RIGHT_FROM);
             auto* unit = s.Electron({37, 37});
             Object* track = s.board.Add(new Building::Track(RIGHT_TO));
             s.Plan(walker, RIGHT_TO, SEARCHED, "first");
             s.Plan(walker, RIGHT_TO, REUSED, "kept");
             s.Put(unit, s.last.back());
             s.Plan(walker, RIGHT_TO, SEARCHED, "a unit on the tile next to the building");
             s.Put(unit, {37, 37});
             s.Plan(walker, RIGHT_TO, SEARCHED, "gone again");
             s.Plan(walker, RIGHT_TO, REUSED, "kept");
             track->SetLife(0, false);
             s.Plan(walker, RIGHT_TO, SEARCHED, "onto its remains");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.play(scene);
    }
}
