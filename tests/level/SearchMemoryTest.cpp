// The failures the route search keeps, on one small board where a single
// unit cuts the way: two rooms joined by a corridor one tile wide. Each case
// is a few moves of units (written to the cells as walking writes them),
// and after each the plans of the units named are compared with the
// reference's, from the same state: a kept failure must end exactly when
// the way opens, and hold for every walker it separates.
#include "level/SearchMemory.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "level/PathSearch.h"
#include "objects/Electron.h"
#include "objects/Oxygen.h"
#include "play/Game.h"
#include "reference/ReferenceSearch.h"
#include "support/Boards.h"
#include "support/GameFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Left room 12 wide, corridor along row 5 from x = 12 to 21, right room
// wide across, both high rooms tall (12 most often), each room with a wall
// across most of it; a nook of three tiles off the left room's top right
// corner. With a right room of 20 by 12 a failed search leaves the right
// side closed (the guided search from the destination runs dry first), with
// one of 60 the left.
Coordinates Corridor(int k) { return Coordinates{12 + k, 5}; }

std::vector<uint8_t> Rooms(int wide, int H)
{
    const int W = 22 + wide;
    std::vector<uint8_t> blocked(size_t(W) * H, 1);
    auto open = [&](int x, int y) { blocked[size_t(x) + size_t(y) * W] = 0; };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < 12; ++x)
            open(x, y);
        for (int x = 22; x < W; ++x)
            open(x, y);
    }
    for (int k = 0; k < 10; ++k)
        open(Corridor(k).x, Corridor(k).y);
    for (int x = 12; x < 15; ++x)
        open(x, 1);
    // A wall in each room, so that routes through the corridor turn back.
    for (int y = 3; y < H; ++y)
        blocked[size_t(9) + size_t(y) * W] = 1;
    for (int y = 0; y < 9; ++y)
        blocked[size_t(24) + size_t(y) * W] = 1;
    return blocked;
}

class Scene {
public:
    Scene(int wide, int high) : board(test::BoardText(22 + wide, high, Rooms(wide, high))) {}

    Character::Character* Electron(Coordinates at) { return board.Add(new Character::Electron(at)); }
    Character::Character* Oxygen(Coordinates at) { return board.Add(new Character::Oxygen(at)); }
    Level& GetLevel() { return board.GetLevel(); }

    // A step of unit onto to, written as walking writes it.
    void Put(Character::Character* unit, Coordinates to)
    {
        Level& level = GetLevel();
        level.SetObject(unit->Tile(), nullptr);
        unit->position = Position{to.x * TILE_SIZE, to.y * TILE_SIZE};
        level.SetObject(to, unit);
        unit->path.clear();
    }
    // unit halfway from its tile to the next one toward side, that step in
    // its path.
    void Between(Character::Character* unit, Coordinates side)
    {
        const Coordinates at = unit->Tile(), front{at.x + side.x, at.y + side.y};
        unit->position = Position{at.x * TILE_SIZE + side.x * 10, at.y * TILE_SIZE + side.y * 10};
        GetLevel().SetObject(at, unit);
        GetLevel().SetObject(front, unit);
        unit->path.assign(1, front);
    }

    // Plans of unit toward target as its update plans them, with the game's
    // search and with the reference; the unit is left as it was.
    void Hunt(Character::Character* unit, Object* target, const std::string& when)
    {
        const std::deque<Coordinates> before = unit->path;
        std::deque<Coordinates> fast, expected;
        Object *fastTarget = nullptr, *expectedTarget = nullptr;
        unit->attackTarget = target;
        unit->moveTimer = 0;
        unit->Character::Update(0);
        fast = unit->path;
        fastTarget = unit->attackTarget;
        unit->path = before;
        unit->attackTarget = target;
        {
            test::UseReferenceSearch reference;
            unit->Character::Update(0);
        }
        expected = unit->path;
        expectedTarget = unit->attackTarget;
        unit->path = before;
        unit->attackTarget = nullptr;
        EXPECT_TRUE(fast == expected && fastTarget == expectedTarget)
            << when << ": unit at pixel " << unit->position.x << "," << unit->position.y << " toward "
            << target->Tile().x << "," << target->Tile().y << "\n fast:      " << test::RouteText(fast)
            << (fastTarget ? "" : " (order dropped)") << "\n reference: " << test::RouteText(expected)
            << (expectedTarget ? "" : " (order dropped)");
    }
    // The same for a move order to tile.
    void Order(Character::Character* unit, Coordinates tile, const std::string& when)
    {
        const std::deque<Coordinates> before = unit->path;
        unit->GoTo(tile, true);
        const std::deque<Coordinates> fast = unit->path;
        unit->path = before;
        test::ReferenceGoTo(*unit, tile, true);
        const std::deque<Coordinates> expected = unit->path;
        unit->path = before;
        EXPECT_EQ(test::RouteText(fast), test::RouteText(expected)) << when << ": order to " << tile.x << "," << tile.y;
    }
    const SearchMemory::Counts& Done() { return GetLevel().GetPathSearch().Memory().Done(); }

    test::Board board;
};

} // namespace

TEST(SearchMemory, AKeptFailureEndsExactlyWhenTheWayOpens)
{
    struct Case {
        const char* name;
        int wide; // the right room's width: which side a failure leaves closed
        std::function<void(Scene&)> play;
        int high = 12;
    };
    const Case cases[] = {
        // A unit steps into the corridor beside the cut, on the left of it
        // or on the right: whichever side the failure left closed, a tile of
        // the region is shut; the cut leaves, and then the unit.
        {"a tile of the region, shut, opens again onto a way out (left)", 20, [](Scene& s) {
             auto* hunter = s.Oxygen({5, 2});
             auto* target = s.Electron({30, 2});
             auto* shut = s.Electron({6, 8});
             auto* cut = s.Electron(Corridor(4));
             s.Hunt(hunter, target, "cut at the corridor");
             s.Put(shut, Corridor(3));
             s.Hunt(hunter, target, "a second unit in the corridor");
             s.Put(cut, {30, 8});
             s.Hunt(hunter, target, "the first gone, the second still cuts");
             s.Put(shut, {6, 8});
             s.Hunt(hunter, target, "the way open");
         }},
        {"a tile of the region, shut, opens again onto a way out (right)", 20, [](Scene& s) {
             auto* hunter = s.Oxygen({5, 2});
             auto* target = s.Electron({30, 2});
             auto* shut = s.Electron({30, 8});
             auto* cut = s.Electron(Corridor(4));
             s.Hunt(hunter, target, "cut at the corridor");
             s.Put(shut, Corridor(5));
             s.Hunt(hunter, target, "a second unit in the corridor");
             s.Put(cut, {6, 8});
             s.Hunt(hunter, target, "the first gone, the second still cuts");
             s.Put(shut, {30, 8});
             s.Hunt(hunter, target, "the way open");
         }},
        {"a unit walking inside the region keeps it", 20, [](Scene& s) {
             auto* hunter = s.Oxygen({5, 2});
             auto* target = s.Electron({30, 2});
             auto* walker = s.Electron({23, 9});
             s.Electron(Corridor(4));
             s.Hunt(hunter, target, "cut at the corridor");
             for (int x = 25; x < 32; ++x) {
                 s.Put(walker, {x, 9});
                 s.Hunt(hunter, target, "a unit walking in the room");
             }
             s.Put(walker, Corridor(7));
             s.Hunt(hunter, target, "the unit in the corridor");
         }},
        {"remains open the cut", 20, [](Scene& s) {
             auto* hunter = s.Oxygen({5, 2});
             auto* target = s.Electron({30, 2});
             auto* cut = s.Electron(Corridor(4));
             s.Hunt(hunter, target, "cut at the corridor");
             cut->SetLife(0, false);
             s.Hunt(hunter, target, "the cut dead");
         }},
        {"the cut is a walker: its own tile is its way on", 60, [](Scene& s) {
             auto* hunter = s.Oxygen({5, 2});
             auto* target = s.Electron({30, 2});
             auto* cut = s.Oxygen(Corridor(4));
             s.Hunt(hunter, target, "cut by an oxygen");
             s.Hunt(cut, target, "the oxygen that cuts, on toward the target");
             auto* inside = s.Electron({3, 3});
             s.Between(cut, {1, 0});
             s.Hunt(hunter, target, "the oxygen that cuts walks on");
             s.Hunt(cut, inside, "it turns back toward the room");
             s.Order(cut, {3, 4}, "it is sent back into the room");
         }},
        {"a destination in a nook joins the region", 60, [](Scene& s) {
             auto* hunter = s.Oxygen({5, 2});
             auto* far = s.Electron({30, 2});
             s.Electron(Corridor(4));
             auto* door = s.Electron({12, 1});
             auto* nook = s.Electron({13, 1});
             s.Hunt(hunter, far, "cut at the corridor");
             s.Hunt(hunter, nook, "the nook shut by a unit");
             nook->SetLife(0, false);
             s.Hunt(hunter, nook, "remains in the nook");
             s.Put(door, {6, 9});
             s.Hunt(hunter, nook, "the nook open");
         }},
        // A board large enough that one block overflows before all the logs
        // are trimmed: the left room is the region.
        {"a write lost from a crowded block", 120, [](Scene& s) {
             auto* hunter = s.Oxygen({5, 2});
             auto* target = s.Electron({30, 2});
             auto* cut = s.Electron(Corridor(4));
             auto* busy = s.Electron({0, 11});
             s.Hunt(hunter, target, "cut at the corridor");
             s.Put(cut, {30, 8});
             // Far more writes than a block keeps, all in the opening's block.
             for (int n = 0; n < 1500; ++n)
                 s.Put(busy, {n / 9 % 2 ? 8 - n % 9 : n % 9, 11});
             s.Hunt(hunter, target, "the way opened long before");
         }, 140},
        {"writes trimmed from the logs", 20, [](Scene& s) {
             // The hunter in the right room, so that it is the side kept.
             auto* hunter = s.Oxygen({30, 2});
             auto* target = s.Electron({5, 2});
             auto* cut = s.Electron(Corridor(4));
             auto* busy = s.Electron({26, 11});
             s.Hunt(hunter, target, "cut at the corridor");
             s.Put(cut, {30, 8});
             // More writes than the logs keep, over two blocks, none of them
             // past what a block keeps.
             for (int n = 0; n < 1500; ++n)
                 s.Put(busy, {26 + (n / 16 % 2 ? 15 - n % 16 : n % 16), 11});
             s.Hunt(hunter, target, "the way opened long before");
         }},
        {"two walkers step through the cut in turn", 20, [](Scene& s) {
             auto* hunter = s.Oxygen({5, 2});
             auto* other = s.Oxygen({6, 6});
             auto* target = s.Electron({30, 2});
             auto* cut = s.Electron(Corridor(4));
             s.Hunt(hunter, target, "cut at the corridor");
             s.Hunt(other, target, "a second hunter in the room");
             s.Put(cut, Corridor(5));
             s.Hunt(other, target, "the cut a step on");
             s.Put(cut, {30, 8});
             s.Put(cut, Corridor(3));
             s.Hunt(hunter, target, "the cut back, nearer the room");
             s.Hunt(other, target, "the second hunter again");
             s.Put(cut, {23, 2});
             s.Hunt(other, target, "the way open");
             s.Hunt(hunter, target, "the way open, the first hunter");
         }},
    };
    SearchMemory::Counts done;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.wide, c.high);
        c.play(scene);
        done.own += scene.Done().own;
        done.shared += scene.Done().shared;
        done.grown += scene.Done().grown;
        done.ended += scene.Done().ended;
        done.trims += scene.Done().trims;
    }
    // Over the cases the kept failures answered, for the walker that proved
    // them and for others, regions took openings in and ended, and the logs
    // were trimmed.
    EXPECT_GT(done.own, 0u);
    EXPECT_GT(done.shared, 0u);
    EXPECT_GT(done.grown, 0u);
    EXPECT_GT(done.ended, 0u);
    EXPECT_GT(done.trims, 0u);
}
