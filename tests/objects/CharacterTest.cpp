/*
 * Checks how units plan routes, walk, attack, gather and die, mostly on small boards built in
 * memory. An order only fills the unit's path or sets one of its two targets; nothing moves or
 * gets hit until Update is given some milliseconds. The expected values rest on three periods: 10
 * ms for a pixel, 1000 ms for an attack and 2000 ms for a load of copper. Board tests call Update
 * on single units and not on the level, so other objects stand still unless a test moves them. The
 * level file test is the exception: it loads a game from written assets and updates the whole
 * level.
 */
#include "objects/Character.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Electron.h"
#include "objects/Ground.h"
#include "objects/Mine.h"
#include "objects/Oxygen.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "support/GameFixture.h"

#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Path = std::deque<Coordinates>;

// A game on a w x h level of open ground with the given tiles blocked; the
// units and buildings of a test are added to its level by hand.
std::string OpenLevel(int w, int h, const std::vector<Coordinates>& blocked)
{
    // Only the blocked tiles are listed, each with the cell code "1"; the size is passed on
    // separately.
    std::vector<test::Cell> walls;
    for (Coordinates b : blocked)
        walls.push_back({b.x, b.y, "1"});
    return test::LevelText(w, h, walls);
}

class Board : public test::Board {
public:
    // The level text has to be ready before the base constructor runs, so it is built in the
    // initializer. The base is written as test::Board because this class has the same name.
    Board(int w, int h, const std::vector<Coordinates>& blocked = {}) : test::Board(OpenLevel(w, h, blocked)) {}
};

// Paths are compared as text so that a failure prints the tiles. An empty path gives an empty
// string.
std::string Show(const Path& path)
{
    std::ostringstream out;
    for (Coordinates c : path)
        out << "(" << c.x << "," << c.y << ")";
    return out.str();
}

// A plain building of any extent, used as a target or an obstacle. It carries the TRACK type and
// sprite but is not a Building::Track object. The caller hands the new object to a board.
Building::Building* Block(Coordinates tile, CoordinatesSize extent, int32_t life = 100)
{
    return new Building::Building(Building::Building::TRACK, tile, extent, "track2", life);
}

} // namespace

TEST(Character, NewUnitStandsOnItsTileWithNoOrder)
{
    Board board(8, 8);
    auto* unit = board.Add(new Character::Electron({3, 4}));
    // Tile (3, 4) times 32 pixels gives (96, 128).
    EXPECT_EQ(unit->position.x, 96);
    EXPECT_EQ(unit->position.y, 128);
    EXPECT_EQ(unit->size.w, 32u);
    EXPECT_EQ(unit->size.h, 32u);
    EXPECT_EQ(unit->attackTarget, nullptr);
    EXPECT_EQ(unit->gatherTarget, nullptr);
    EXPECT_TRUE(unit->path.empty());
    EXPECT_EQ(board.GetLevel().GetObject({3, 4}), unit);
}

// Routes on a 12 x 8 board. Extra objects: 'B' a living 1 x 1 building, 'D'
// remains of one, 'U' another living unit, each on the listed tile.
TEST(CharacterGoTo, RoutesAndTieBreaks)
{
    struct Case {
        const char* name;
        std::vector<Coordinates> blocked;
        // Zero means no extra object, and extraTile is then not read.
        char extra;
        Coordinates extraTile;
        Coordinates start;
        Coordinates destination;
        // The path leaves out the start tile and ends with the last tile to step on, so a unit
        // ordered to its own tile gets an empty one.
        Path expected;
    };
    // Among routes of equal length the horizontal steps come first, as the two diagonal cases
    // show. A living unit blocks the way through its tile but may be the destination, while a
    // living building is cut off the end of the route: from (3, 5) to (5, 5) only (4, 5) is left.
    // The walled-in goal is closed on its four sides only, so it also shows that routes take no
    // diagonal steps.
    const std::vector<Case> cases = {
        {"diagonal: horizontal first", {}, 0, {}, {0, 0}, {1, 1}, {{1, 0}, {1, 1}}},
        {"straight", {}, 0, {}, {0, 0}, {3, 0}, {{1, 0}, {2, 0}, {3, 0}}},
        {"up and left", {}, 0, {}, {5, 5}, {3, 3}, {{4, 5}, {3, 5}, {3, 4}, {3, 3}}},
        {"own tile", {}, 0, {}, {4, 4}, {4, 4}, {}},
        {"blocked terrain", {{6, 2}}, 0, {}, {4, 2}, {6, 2}, {}},
        {"off the map left", {}, 0, {}, {0, 0}, {-1, 0}, {}},
        {"off the map right", {}, 0, {}, {11, 0}, {12, 0}, {}},
        {"off the map below", {}, 0, {}, {0, 7}, {0, 8}, {}},
        {"living building left out", {}, 'B', {5, 5}, {3, 5}, {5, 5}, {{4, 5}}},
        {"building remains kept", {}, 'D', {5, 5}, {3, 5}, {5, 5}, {{4, 5}, {5, 5}}},
        {"living unit kept", {}, 'U', {5, 5}, {3, 5}, {5, 5}, {{4, 5}, {5, 5}}},
        {"walled in", {{8, 3}, {10, 3}, {9, 2}, {9, 4}}, 0, {}, {0, 0}, {9, 3}, {}},
        // The right neighbour is blocked, so the first discovery goes down;
        // the map's edge is never stepped over.
        {"around along the edge", {{1, 0}}, 0, {}, {0, 0}, {2, 0}, {{0, 1}, {1, 1}, {2, 1}, {2, 0}}},
        {"around a unit", {}, 'U', {1, 0}, {0, 0}, {2, 0}, {{0, 1}, {1, 1}, {2, 1}, {2, 0}}},
        {"remains are passable", {}, 'D', {1, 0}, {0, 0}, {2, 0}, {{1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(12, 8, c.blocked);
        if (c.extra == 'B' || c.extra == 'D') {
            // Remains are made by adding a living building and killing it, which has to happen
            // before the route is asked for.
            auto* b = board.Add(Block(c.extraTile, {1, 1}));
            if (c.extra == 'D')
                b->SetLife(0, false);
        } else if (c.extra == 'U') {
            board.Add(new Character::Electron(c.extraTile));
        }
        auto* unit = board.Add(new Character::Electron(c.start));
        // The route is planned inside GoTo, so no Update is needed before the path is read.
        unit->GoTo(c.destination, false);
        EXPECT_EQ(Show(unit->path), Show(c.expected));
    }
}

TEST(CharacterGoTo, NoRouteEmptiesThePathAndAMoveEndsTheOrders)
{
    Board board(12, 8, {{6, 2}});
    auto* mine = board.Add(new Building::Mine({8, 5}));
    auto* unit = board.Add(new Character::Electron({0, 2}));
    // One goal is blocked terrain and the other two lie off the map, to the left and below.
    for (Coordinates nowhere : {Coordinates{6, 2}, Coordinates{-3, 1}, Coordinates{2, 40}}) {
        // Each round needs a fresh path and a fresh order, since the round before ended with both
        // gone.
        unit->GoTo({5, 2}, true);
        unit->Gather(mine);
        ASSERT_FALSE(unit->path.empty());
        // The path is emptied even though the order is kept, so the unit doesn't walk on toward
        // the old goal.
        unit->GoTo(nowhere, true);
        EXPECT_TRUE(unit->path.empty());
        EXPECT_EQ(unit->gatherTarget, mine) << "keepTargets keeps the order";
        // The order ends although no route was found: dropping the targets doesn't depend on the
        // new goal.
        unit->GoTo(nowhere, false);
        EXPECT_EQ(unit->gatherTarget, nullptr);
        EXPECT_EQ(unit->attackTarget, nullptr);
    }
}

TEST(CharacterGoTo, StepInProgressIsFinishedFirst)
{
    Board board(16, 12, {{11, 9}});
    auto* unit = board.Add(new Character::Electron({10, 5}));
    auto* rock = board.Add(Block({2, 2}, {1, 1}));
    unit->GoTo({13, 5}, false);
    unit->Update(50); // five pixels to the right: between (10, 5) and (11, 5)
    // 10 * 32 = 320 and five pixels more. From here until it arrives, the unit holds the tile it
    // leaves and the tile it enters.
    ASSERT_EQ(unit->position.x, 325);
    EXPECT_EQ(board.GetLevel().GetObject({10, 5}), unit);
    EXPECT_EQ(board.GetLevel().GetObject({11, 5}), unit);

    // The new route starts from (11, 5), the tile being entered, and not from (10, 5). Turning off
    // at once would leave the unit between two columns.
    unit->GoTo({11, 8}, false);
    EXPECT_EQ(Show(unit->path), "(11,5)(11,6)(11,7)(11,8)");

    unit->Attack(rock);
    unit->GoTo({11, 9}, false); // blocked terrain: only the kept step stays
    EXPECT_EQ(Show(unit->path), "(11,5)");
    EXPECT_EQ(unit->attackTarget, nullptr);

    // The route from (11, 5) to itself is empty, so only the kept step remains.
    unit->GoTo({11, 5}, true); // the tile the step leads to
    EXPECT_EQ(Show(unit->path), "(11,5)");
}

TEST(CharacterGoTo, OffMapTilesNeverEnterARoute)
{
    Board board(6, 5);
    for (Coordinates start : {Coordinates{0, 0}, Coordinates{5, 0}, Coordinates{0, 4}, Coordinates{5, 4}}) {
        for (Coordinates goal : {Coordinates{0, 0}, Coordinates{5, 0}, Coordinates{0, 4}, Coordinates{5, 4}}) {
            auto* unit = board.Add(new Character::Electron(start));
            unit->GoTo(goal, false);
            // On open ground the shortest route is the sum of both distances, such as 5 + 4 = 9
            // between opposite corners and 0 for a corner to itself. A route that ran off one edge
            // and came in at the other could be shorter.
            size_t expected = static_cast<size_t>(std::abs(goal.x - start.x) + std::abs(goal.y - start.y));
            EXPECT_EQ(unit->path.size(), expected);
            for (Coordinates c : unit->path)
                EXPECT_TRUE(board.GetLevel().IsCoordinatesValid(c)) << Show(unit->path);
            // The unit is taken off the board so that it doesn't stand on a corner that a later
            // round starts from or passes through.
            board.GetLevel().RemoveObject(unit);
        }
    }
}

// A target of each size; a unit on each tile around it attacks it in one
// update exactly when it is in the band: one tile deep left and above, two
// tiles deep right and below.
TEST(CharacterReach, BandOnEverySide)
{
    struct Case {
        CoordinatesSize extent;
        // First and last tile of the band on each axis, both included. A 1 x 1 target on (10, 10)
        // gives 9 to 12: one tile before it and two after. With an extent of 2 the far end moves
        // to 13.
        int lowX, highX, lowY, highY;
    };
    for (const Case& c : std::vector<Case>{{{1, 1}, 9, 12, 9, 12}, {{2, 2}, 9, 13, 9, 13}, {{1, 2}, 9, 12, 9, 13}}) {
        Board board(24, 24);
        auto* target = board.Add(Block({10, 10}, c.extent, 1000));
        for (int y = 7; y <= 15; ++y) {
            for (int x = 7; x <= 15; ++x) {
                // Tiles under the target itself can't take a unit.
                if (board.GetLevel().GetObject({x, y}) == target)
                    continue;
                auto* unit = board.Add(new Character::Electron({x, y}));
                unit->Attack(target);
                // The target is shared by all the tiles of the loop and loses life along the way,
                // so each unit is measured against the life just before its own update. The 1000
                // life given above keeps the target alive to the end.
                int32_t before = target->life;
                // One full attack period: a unit in reach hits within this update, while one that
                // starts outside the band must not hit, even if it comes closer.
                unit->Update(1000);
                bool inReach = c.lowX <= x && x <= c.highX && c.lowY <= y && y <= c.highY;
                EXPECT_EQ(target->life < before, inReach)
                    << "extent " << c.extent.w << "x" << c.extent.h << " unit on " << x << "," << y;
                board.GetLevel().RemoveObject(unit);
            }
        }
    }
}

TEST(CharacterMovement, ThirtyThreeTicksPerTile)
{
    for (Coordinates goal : {Coordinates{1, 0}, Coordinates{3, 0}, Coordinates{0, 2}, Coordinates{2, 2}}) {
        Board board(6, 6);
        auto* unit = board.Add(new Character::Electron({0, 0}));
        unit->GoTo(goal, false);
        // The start is (0, 0), so the sum of the goal's coordinates is the number of tiles to
        // walk.
        int tiles = goal.x + goal.y;
        // A tile takes 32 ticks for its pixels and one more for the arrival. For the goal (2, 2)
        // that makes 4 * 33 = 132 ticks, and the loop stops at 131, with the unit in place but the
        // last step still in its path.
        for (int tick = 1; tick < 33 * tiles; ++tick)
            unit->Update(10);
        EXPECT_EQ(unit->position.x, goal.x * 32);
        EXPECT_EQ(unit->position.y, goal.y * 32);
        EXPECT_EQ(unit->path.size(), 1u) << "the arrival takes one more tick";
        unit->Update(10);
        EXPECT_TRUE(unit->path.empty());
        // The start tile has been released, and the goal belongs to the unit.
        EXPECT_EQ(board.GetLevel().GetObject(goal), unit);
        EXPECT_EQ(board.GetLevel().GetObject({0, 0}), nullptr);
    }
}

TEST(CharacterMovement, XBeforeYAndBothCoveredTilesHeld)
{
    Board board(6, 6);
    auto* unit = board.Add(new Character::Electron({0, 0}));
    unit->GoTo({1, 1}, false);
    unit->Update(100);
    EXPECT_EQ(unit->position.x, 10);
    EXPECT_EQ(unit->position.y, 0);
    // Both tiles are held while the unit is between them, so nobody else can enter the one it is
    // heading for.
    EXPECT_EQ(board.GetLevel().GetObject({0, 0}), unit);
    EXPECT_EQ(board.GetLevel().GetObject({1, 0}), unit);
    EXPECT_TRUE(board.GetLevel().IsTerrainUsed({1, 0}));
    unit->Update(330); // 22 more pixels, the arrival at (1, 0), 10 pixels down
    EXPECT_EQ(unit->position.x, 32);
    EXPECT_EQ(unit->position.y, 10);
    // The arrival at (1, 0) released the first tile, and the steps down have already claimed (1,
    // 1).
    EXPECT_EQ(board.GetLevel().GetObject({0, 0}), nullptr);
    EXPECT_EQ(board.GetLevel().GetObject({1, 1}), unit);
}

TEST(CharacterMovement, MoveTimerCarriesTheRemainder)
{
    Board board(12, 4);
    auto* unit = board.Add(new Character::Electron({0, 0}));
    unit->GoTo({8, 0}, false);
    struct Step {
        unsigned elapsed;
        int32_t x;
        uint32_t moveTimer;
    };
    // Time that doesn't fill a 10 ms step is carried over: 15 ms gives one pixel and leaves 5, and
    // the next 15 make 20, so two pixels. At the end 9 + 101 = 110 gives eleven pixels, from 13 to
    // 24.
    for (const Step& s : std::vector<Step>{{100, 10, 0}, {15, 11, 5}, {15, 13, 0}, {9, 13, 9}, {101, 24, 0}}) {
        unit->Update(s.elapsed);
        EXPECT_EQ(unit->position.x, s.x) << "after " << s.elapsed;
        EXPECT_EQ(unit->moveTimer, s.moveTimer) << "after " << s.elapsed;
    }

    // With an empty path the timer goes on but still keeps only the remainder, so a unit that has
    // waited a long time doesn't jump ahead at its next order. The x values in this table are not
    // checked.
    auto* idle = board.Add(new Character::Electron({0, 2}));
    for (const Step& s : std::vector<Step>{{7, 0, 7}, {2, 0, 9}, {1, 0, 0}, {100, 0, 0}, {9, 0, 9}}) {
        idle->Update(s.elapsed);
        EXPECT_EQ(idle->moveTimer, s.moveTimer) << "empty path, after " << s.elapsed;
    }
}

TEST(CharacterMovement, BlockedMoveWaitsWhileAPlanningUnitGoesAround)
{
    Board board(10, 6);
    auto* walker = board.Add(new Character::Electron({0, 0}));
    walker->GoTo({3, 0}, false);
    // The blocker is added after the route is planned; otherwise GoTo would have led around it.
    auto* blocker = board.Add(new Character::Electron({1, 0}));
    const Path planned = walker->path;
    for (int i = 0; i < 10; ++i)
        walker->Update(100);
    EXPECT_EQ(walker->position.x, 0);
    EXPECT_EQ(walker->position.y, 0);
    EXPECT_EQ(Show(walker->path), Show(planned)) << "a plain move never plans again";

    // The blocker leaves: the walk goes on with the same path.
    blocker->GoTo({1, 3}, false);
    // Three tiles take 3 * 33 = 99 ticks of 10 ms, so 2000 ms are more than enough to clear the
    // tile.
    for (int i = 0; i < 20; ++i)
        blocker->Update(100);
    walker->Update(100);
    // Only the ten pixels of the last 100 ms: time spent waiting is not saved up as movement.
    EXPECT_EQ(walker->position.x, 10);

    // A unit approaching a target plans around whatever stands in its way.
    auto* rock = board.Add(Block({6, 2}, {1, 1}));
    auto* hunter = board.Add(new Character::Electron({1, 2}));
    board.Add(new Character::Electron({2, 2}));
    hunter->Attack(rock);
    hunter->Update(16);
    // An ASSERT, because front() on an empty deque is undefined.
    ASSERT_FALSE(hunter->path.empty());
    EXPECT_NE(hunter->path.front(), (Coordinates{2, 2}));
    // Stops at the first hit; the limit of 40 keeps a unit that never arrives from looping
    // forever.
    for (int i = 0; i < 40 && rock->life == 100; ++i)
        hunter->Update(100);
    EXPECT_LT(rock->life, 100);
}

TEST(CharacterOrders, RefusedByAbilitiesOrKind)
{
    Board board(12, 8);
    auto* mine = board.Add(new Building::Mine({6, 1}));
    auto* track = board.Add(new Building::Track({1, 6}));
    auto* ground = board.Add(new Building::Ground({2, 6}));
    auto* electron = board.Add(new Character::Electron({1, 1}));
    auto* other = board.Add(new Character::Electron({2, 1}));
    auto* oxygen = board.Add(new Character::Oxygen({3, 1}));
    // Built from the base class to get a mix of abilities that the two unit classes don't have: it
    // can gather but not attack.
    auto* pacifist = board.Add(new Character::Character(Character::Character::ELECTRON, {false, true},
                                                        {4, 1}, "electron", 10));

    struct Case {
        const char* name;
        Character::Character* unit;
        bool gather;
        Object* target;
    };
    for (const Case& c : std::vector<Case>{{"oxygen gathers", oxygen, true, mine},
                                           {"attack itself", electron, false, electron},
                                           {"cannot attack", pacifist, false, other},
                                           {"gather a track", electron, true, track},
                                           {"gather a ground", electron, true, ground},
                                           {"gather a unit", electron, true, other}}) {
        SCOPED_TRACE(c.name);
        // The targets are written straight into the fields, giving the electron and the pacifist
        // an order before the refused one. A refusal has to leave that order as it was, not clear
        // it.
        Object* attack = c.unit == electron ? other : nullptr;
        Object* gather = c.unit == pacifist ? mine : nullptr;
        c.unit->attackTarget = attack;
        c.unit->gatherTarget = gather;
        if (c.gather)
            c.unit->Gather(c.target);
        else
            c.unit->Attack(c.target);
        EXPECT_EQ(c.unit->attackTarget, attack);
        EXPECT_EQ(c.unit->gatherTarget, gather);
    }
}

TEST(CharacterOrders, EachOrderEndsTheOther)
{
    Board board(12, 8);
    auto* mine = board.Add(new Building::Mine({6, 1}));
    auto* track = board.Add(new Building::Track({1, 6}));
    auto* unit = board.Add(new Character::Electron({1, 1}));
    unit->GoTo({4, 4}, false);
    // Odd values set by hand, so that a reset by one of the orders would show.
    unit->moveTimer = 7;
    unit->gatherTimer = 300;
    unit->Gather(mine);
    unit->Attack(track);
    EXPECT_EQ(unit->attackTarget, track);
    EXPECT_EQ(unit->gatherTarget, nullptr);
    unit->Gather(mine);
    EXPECT_EQ(unit->attackTarget, nullptr);
    EXPECT_EQ(unit->gatherTarget, mine);
    // From (1, 1) to (4, 4) is 3 + 3 = 6 steps, all still there.
    EXPECT_EQ(unit->path.size(), 6u) << "orders leave the path alone";
    EXPECT_EQ(unit->moveTimer, 7u);
    EXPECT_EQ(unit->gatherTimer, 300u) << "and the timers";
    // A null target isn't refused like a wrong one: it cancels whatever order there was.
    unit->Attack(nullptr);
    EXPECT_EQ(unit->attackTarget, nullptr);
    EXPECT_EQ(unit->gatherTarget, nullptr);
}

TEST(CharacterGather, FiveCopperEveryTwoSecondsUpToTheCap)
{
    Board board(12, 8);
    auto* mine = board.Add(new Building::Mine({5, 5}));
    auto* unit = board.Add(new Character::Electron({4, 5}));
    Level& level = board.GetLevel();
    unit->Gather(mine);
    ASSERT_EQ(board.play.GetGame().copper, 10u);
    // Sprites are counted from this starting number, so any that are already in the list don't
    // matter.
    size_t sparks = level.oneShotSprites.size();

    unit->Update(1999);
    EXPECT_EQ(board.play.GetGame().copper, 10u);
    unit->Update(1);
    EXPECT_EQ(board.play.GetGame().copper, 15u);
    ASSERT_EQ(level.oneShotSprites.size(), sparks + 1);
    // The spark appears at the mine's corner, 5 * 32 = 160, and not at the unit.
    EXPECT_EQ(level.oneShotSprites.back().position.x, 160);
    EXPECT_EQ(level.oneShotSprites.back().position.y, 160);
    // One long update pays out for each full period in it: 4000 ms give two loads, from 15 to 25,
    // with a spark for each.
    unit->Update(4000);
    EXPECT_EQ(board.play.GetGame().copper, 25u);
    EXPECT_EQ(level.oneShotSprites.size(), sparks + 3);

    mine->SetLife(0, false); // a dead mine still yields
    unit->Update(2000);
    EXPECT_EQ(board.play.GetGame().copper, 30u);
    EXPECT_EQ(level.oneShotSprites.size(), sparks + 4);
    EXPECT_EQ(unit->gatherTarget, mine);

    // 98 + 5 would be 103; the store stops at 100.
    board.play.GetGame().copper = 98;
    unit->Update(2000);
    EXPECT_EQ(board.play.GetGame().copper, 100u);
}

TEST(CharacterAttack, KillCounts)
{
    Board board(12, 8);
    auto* electron = board.Add(new Character::Electron({4, 5}));
    auto* oxygen = board.Add(new Character::Oxygen({5, 5}));
    electron->Attack(oxygen);
    electron->Update(999);
    EXPECT_EQ(oxygen->life, 2);
    electron->Update(1);
    EXPECT_EQ(oxygen->life, 0);
    EXPECT_EQ(electron->attackTarget, nullptr) << "a dead target is dropped";
    EXPECT_FALSE(board.GetLevel().IsTerrainUsed({5, 5}));

    // Nobody orders this attack: the new oxygen unit finds the electron by itself and hits it in
    // the same update. Each hit takes 2, so the electron's 10 life lasts for five updates.
    auto* hunter = board.Add(new Character::Oxygen({5, 4}));
    for (int32_t expected : {8, 6, 4, 2}) {
        hunter->Update(1000);
        EXPECT_EQ(electron->life, expected);
        EXPECT_EQ(hunter->attackTarget, electron);
    }
    hunter->Update(1000);
    EXPECT_EQ(electron->life, 0);
    EXPECT_EQ(hunter->attackTarget, nullptr);
}

TEST(CharacterAttack, DeadTargetIsDroppedAtTheNextAttack)
{
    Board board(12, 8);
    auto* unit = board.Add(new Character::Electron({4, 5}));
    auto* rock = board.Add(Block({5, 5}, {1, 1}, 4));
    rock->SetLife(0, false);
    // Attack accepts a target that is already dead. The unit notices only when its next attack
    // falls due after 1000 ms, and the remains then lose no more life.
    unit->Attack(rock);
    unit->Update(999);
    EXPECT_EQ(unit->attackTarget, rock);
    unit->Update(1);
    EXPECT_EQ(unit->attackTarget, nullptr);
    EXPECT_EQ(rock->life, 0);
}

TEST(CharacterAttack, UnreachableTargetIsDroppedAtTheNextUpdate)
{
    // The mine fills a walled pocket far from the units.
    Board board(16, 10, {{11, 4}, {12, 4}, {13, 4}, {14, 4}, {11, 5}, {14, 5}, {11, 6}, {14, 6},
                         {11, 7}, {12, 7}, {13, 7}, {14, 7}});
    // The mine covers (12, 5) to (13, 6) and the ring of blocked tiles closes around it, so no
    // route can lead up to it.
    auto* mine = board.Add(new Building::Mine({12, 5}));
    for (bool gather : {false, true}) {
        SCOPED_TRACE(gather ? "gather" : "attack");
        auto* unit = board.Add(new Character::Electron({1, gather ? 1 : 6}));
        // Gives the unit a path from an earlier order. The failed approach has to empty that as
        // well, or the unit would walk on without a target.
        unit->GoTo({4, 8}, false);
        if (gather)
            unit->Gather(mine);
        else
            unit->Attack(mine);
        unit->Update(16);
        EXPECT_EQ(unit->attackTarget, nullptr);
        EXPECT_EQ(unit->gatherTarget, nullptr);
        EXPECT_TRUE(unit->path.empty()) << Show(unit->path);
    }

    // Between tiles the kept step counts as a route: the order lasts until
    // the unit stands on the tile that step leads to.
    auto* unit = board.Add(new Character::Electron({5, 1}));
    unit->GoTo({5, 3}, false);
    // Five pixels on the way to (5, 2), so the step can't be given up.
    unit->Update(50);
    unit->Attack(mine);
    unit->Update(10);
    EXPECT_EQ(Show(unit->path), "(5,2)");
    // Row 2 starts at pixel 64. The loop also ends if the target is dropped too early, and the
    // position check after it then fails.
    while (unit->attackTarget && unit->position.y < 64)
        unit->Update(10);
    EXPECT_EQ(unit->position.y, 64);
    // The tick that completes the arrival. With no kept step left the unit has no route, so the
    // order goes.
    unit->Update(10);
    EXPECT_EQ(unit->attackTarget, nullptr);
    EXPECT_TRUE(unit->path.empty());
}

TEST(CharacterUpdate, DeadUnitChangesNothing)
{
    Board board(12, 8);
    auto* rock = board.Add(Block({8, 5}, {1, 1}));
    auto* unit = board.Add(new Character::Electron({1, 5}));
    unit->Attack(rock);
    // 45 ms leave a remainder of 5 in moveTimer, so a dead unit that still counted time would be
    // caught.
    unit->Update(45);
    unit->SetLife(0, false);
    // The copies are taken after the death, so that changes made by dying itself don't count as
    // changes made by Update.
    const Position position = unit->position;
    const Path path = unit->path;
    const uint32_t moveTimer = unit->moveTimer, attackTimer = unit->attackTimer;
    const Sprite sprite = unit->sprite;
    for (int i = 0; i < 5; ++i)
        unit->Update(1000);
    EXPECT_EQ(unit->position.x, position.x);
    EXPECT_EQ(unit->position.y, position.y);
    EXPECT_EQ(Show(unit->path), Show(path));
    EXPECT_EQ(unit->attackTarget, rock);
    EXPECT_EQ(unit->moveTimer, moveTimer);
    EXPECT_EQ(unit->attackTimer, attackTimer);
    EXPECT_EQ(unit->sprite.GetFrame(), sprite.GetFrame());
    EXPECT_EQ(unit->sprite.elapsed, sprite.elapsed);
    EXPECT_EQ(rock->life, 100);
}

TEST(CharacterUpdate, TimersResetOnlyWithoutAnOrder)
{
    Board board(20, 8);
    auto* rock = board.Add(Block({15, 5}, {1, 1}));
    auto* unit = board.Add(new Character::Electron({1, 5}));
    unit->attackTimer = 600;
    unit->Attack(rock);
    // The 600 ms already gathered are kept while the unit is still on its way to the target.
    unit->Update(16); // out of reach: the timer neither grows nor resets
    EXPECT_EQ(unit->attackTimer, 600u);
    unit->Attack(nullptr);
    unit->Update(16);
    EXPECT_EQ(unit->attackTimer, 0u);
}

TEST(LevelFile, UnitCodesCreateUnits)
{
    test::TempDataDir dir;
    // Four columns and three rows, read from the top: the electron is at (1, 0) and the oxygen at
    // (3, 1).
    dir.WriteGameAssets("4 3\n0 e 0 0\n0 0 0 o\n1 0 0 0\n");
    test::StdoutCapture capture;
    // The capture has to start before the game is created, since the messages checked at the end
    // are printed while the level loads.
    capture.Start();
    {
        Game play;
        game = &play;
        Level& level = *play.GetLevel();
        ASSERT_EQ(level.objects.size(), 2u);
        // The cast gives null for an object of another class, so the ASSERTs below check the class
        // as well as the tile.
        auto* electron = dynamic_cast<Character::Electron*>(level.GetObject({1, 0}));
        auto* oxygen = dynamic_cast<Character::Oxygen*>(level.GetObject({3, 1}));
        ASSERT_NE(electron, nullptr);
        ASSERT_NE(oxygen, nullptr);
        EXPECT_EQ(electron->characterType, Character::Character::ELECTRON);
        EXPECT_EQ(electron->life, 10);
        EXPECT_EQ(electron->spriteName, "electron");
        EXPECT_EQ(electron->attackSound, "electron_attack.ogg");
        EXPECT_TRUE(electron->abilities.canAttack && electron->abilities.canGather);
        EXPECT_EQ(oxygen->characterType, Character::Character::OXYGEN);
        EXPECT_EQ(oxygen->life, 2);
        EXPECT_EQ(oxygen->spriteName, "oxygen");
        EXPECT_EQ(oxygen->attackSound, "oxygen_attack.ogg");
        EXPECT_TRUE(oxygen->abilities.canAttack);
        EXPECT_FALSE(oxygen->abilities.canGather);
        EXPECT_EQ(oxygen->searchRadius, 5);
        EXPECT_TRUE(level.IsTerrainUsed({1, 0}));
        // The unit counts are read only after an update of the level.
        level.Update(16);
        EXPECT_EQ(level.electronCount, 1);
        EXPECT_EQ(level.oxygenCount, 1);
    }
    std::string out = capture.Stop();
    // The objects are created in reading order, row by row, so "e" comes before "o".
    EXPECT_NE(out.find("Creating obj: \"e\"\nAdding obj~!\nCreating obj: \"o\"\nAdding obj~!\n"),
              std::string::npos)
        << out;
}

// A unit that dies half-way between two tiles holds both; both must open, or
// the second would stay an invisible wall.
TEST(CharacterDeath, DyingBetweenTilesFreesBothTiles)
{
    Board board(6, 3);
    auto* unit = board.Add(new Character::Electron({0, 1}));
    unit->GoTo({2, 1}, false);
    unit->Update(100); // ten pixels toward (1, 1)
    ASSERT_EQ(unit->position.x, 10);
    ASSERT_EQ(board.GetLevel().GetObject({1, 1}), unit);

    // Damage equal to the remaining life brings it to exactly 0.
    unit->DealDamage(unit->life);
    EXPECT_EQ(unit->life, 0);
    for (Coordinates c : {Coordinates{0, 1}, Coordinates{1, 1}}) {
        EXPECT_FALSE(board.GetLevel().IsTerrainUsed(c)) << c.x << "," << c.y;
        EXPECT_EQ(board.GetLevel().GetObject(c), unit) << "remains stay in the cell";
    }

    auto* other = board.Add(new Character::Electron({3, 1}));
    other->GoTo({0, 1}, false);
    EXPECT_FALSE(other->path.empty()) << "the route runs through the remains";
}
