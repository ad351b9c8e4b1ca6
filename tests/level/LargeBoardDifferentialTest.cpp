// The route search and the connection pass on 1024 x 1024 boards. A board of
// 32 x 32 rooms joined by random doors, crossed by two long sealed corridors,
// crowded with units and buildings: sampled plans against the reference
// search (starts in regions small enough for the reference to flood), and a
// whole game played as the game plays it against the same game with the
// connections and their reactions as written out from the rules.
#include "level/Level.h"

#include "frame/MainLoop.h"
#include "objects/Building.h"
#include "objects/Electron.h"
#include "objects/Ground.h"
#include "objects/MCU.h"
#include "objects/Mine.h"
#include "objects/Oxygen.h"
#include "objects/Power.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "reference/ReferenceConnections.h"
#include "reference/ReferenceSearch.h"
#include "support/Boards.h"
#include "support/GameFixture.h"
#include "support/Sanitized.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using test::SANITIZED;

// SIZE / ROOM gives 32 rooms each way. A room owns the wall on its left column and top row only,
// so its inside is 31 x 31, and the last row and column of the board (1023 % 32 = 31) carry no
// wall.
constexpr int SIZE = 1024, ROOM = 32;
constexpr int STRIP = 514, STRIP_WIDTH = 5; // the corridors: rows and columns 514 to 518

// Rooms with doors (each wall between two rooms has one with the given
// chance), small clusters inside the rooms, and the two corridors, sealed
// from the rooms, that cross the whole board.
std::vector<uint8_t> RoomsBoard(std::mt19937& rng, double doorChance)
{
    // Both bounds are included. Every roll advances the shared rng, so adding, dropping or
    // reordering a draw changes everything built after it.
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    std::vector<uint8_t> blocked(size_t(SIZE) * SIZE, 0);
    auto at = [&](int x, int y) -> uint8_t& { return blocked[size_t(x) + size_t(y) * SIZE]; };
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            at(x, y) = x % ROOM == 0 || y % ROOM == 0;
    // Each room cuts the doors of its own left and top wall, so a wall between two rooms is
    // handled once. Doors sit at offsets 1 to 31, never at 0, where two walls cross and an opening
    // would join nothing.
    for (int ry = 0; ry < SIZE / ROOM; ++ry) {
        for (int rx = 0; rx < SIZE / ROOM; ++rx) {
            int x0 = rx * ROOM, y0 = ry * ROOM;
            if (rx > 0 && std::bernoulli_distribution(doorChance)(rng))
                at(x0, y0 + roll(1, ROOM - 1)) = 0;
            if (ry > 0 && std::bernoulli_distribution(doorChance)(rng))
                at(x0 + roll(1, ROOM - 1), y0) = 0;
            // Each cluster is a random walk of 3 to 15 steps that may cross itself. The clamp
            // keeps it off the wall lines, so it can't fill a doorway, but it can block the tile
            // in front of one: a door doesn't promise that two rooms are joined.
            for (int cluster = roll(0, 4); cluster > 0; --cluster) {
                int x = x0 + roll(1, ROOM - 1), y = y0 + roll(1, ROOM - 1);
                for (int step = roll(3, 15); step > 0; --step) {
                    at(x, y) = 1;
                    x = std::clamp(x + roll(-1, 1), x0 + 1, x0 + ROOM - 1);
                    y = std::clamp(y + roll(-1, 1), y0 + 1, y0 + ROOM - 1);
                }
            }
        }
    }
    // The walls at 513 and 519 are drawn after the rooms, so they also close the doors and floor
    // they cross.
    for (int i = 0; i < SIZE; ++i) {
        at(i, STRIP - 1) = at(i, STRIP + STRIP_WIDTH) = 1;
        at(STRIP - 1, i) = at(STRIP + STRIP_WIDTH, i) = 1;
    }
    // This must follow the sealing walls: those of one corridor run straight across the other, and
    // clearing the floor last reopens the crossing. The two corridors thus form one region of 2 *
    // 5 * 1024 - 25 = 10215 tiles.
    for (int i = 0; i < SIZE; ++i)
        for (int k = 0; k < STRIP_WIDTH; ++k)
            at(i, STRIP + k) = at(STRIP + k, i) = 0;
    return blocked;
}

std::string Text(const std::vector<uint8_t>& blocked, int size = SIZE)
{
    std::string text = std::to_string(size) + " " + std::to_string(size) + "\n";
    // Two characters a cell, one line end a row and 16 for the size line, which takes 10 at 1024
    // ("1024 1024" and its line end), so the text grows without reallocating.
    text.reserve(blocked.size() * 2 + size_t(size) + 16);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            text += blocked[size_t(x) + size_t(y) * size_t(size)] ? '5' : '0';
            text += ' ';
        }
        text += '\n';
    }
    return text;
}

// The size of the open region of every open cell (by terrain alone).
std::vector<int> RegionSizes(const std::vector<uint8_t>& blocked)
{
    // While flooding, 0 means not reached and -1 reached but not yet counted; both marks are gone
    // from open cells at the end, and blocked cells keep 0.
    std::vector<int> size(blocked.size(), 0);
    std::vector<int> cells;
    for (size_t i = 0; i < blocked.size(); ++i) {
        if (blocked[i] || size[i])
            continue;
        cells.assign(1, int(i));
        size[i] = -1;
        // cells is both the queue and the list of the region. It grows inside the loop, so it is
        // walked by index and c is copied out first; an iterator would break when push_back
        // reallocates.
        for (size_t k = 0; k < cells.size(); ++k) {
            int c = cells[k], x = c % SIZE, y = c / SIZE;
            // A neighbour off the board becomes -1. Without the test on x, c - 1 in column 0 would
            // be the last cell of the row above and join regions that don't touch.
            for (int n : {x > 0 ? c - 1 : -1, x + 1 < SIZE ? c + 1 : -1, y > 0 ? c - SIZE : -1,
                          y + 1 < SIZE ? c + SIZE : -1})
                if (n >= 0 && !blocked[size_t(n)] && !size[size_t(n)]) {
                    size[size_t(n)] = -1;
                    cells.push_back(n);
                }
        }
        // The size is known only once the flood has run dry, so a second pass writes it over the
        // -1 marks.
        for (int c : cells)
            size[size_t(c)] = int(cells.size());
    }
    return size;
}

bool InStrip(Coordinates c)
{
    return (c.y >= STRIP && c.y < STRIP + STRIP_WIDTH) || (c.x >= STRIP && c.x < STRIP + STRIP_WIDTH);
}

// Units and buildings on open cells, of every kind and state, some units
// between two tiles. make(kind, tile) builds one object; place adds it.
struct Crowd {
    // Holds buildings and units in the order they were added; units lists the characters again.
    // Dead ones stay in both, so whoever picks from here has to look at life.
    std::vector<Object*> objects;
    std::vector<Character::Character*> units;
};

void Populate(Level& level, std::mt19937& rng, const std::vector<uint8_t>& blocked, int unitCount,
              int buildingCount, Crowd& crowd)
{
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    auto openTile = [&](bool strip) {
        // Draws until a tile is free both of walls and of objects already placed, so it ends only
        // if such a tile exists. For a corridor tile one coordinate, picked at random, is replaced
        // by a value from 514 to 518.
        for (;;) {
            Coordinates c{roll(0, SIZE - 1), roll(0, SIZE - 1)};
            if (strip)
                (roll(0, 1) ? c.y : c.x) = STRIP + roll(0, STRIP_WIDTH - 1);
            if (!blocked[size_t(c.x) + size_t(c.y) * SIZE] && !level.IsTerrainUsed(c))
                return c;
        }
    };
    for (int i = 0; i < buildingCount; ++i) {
        // One building in 20 goes into the corridors, and further down one unit in 10: with 800
        // and 4000 asked for, that is 40 and 400.
        Coordinates at = openTile(i % 20 == 0);
        Building::Building* b = nullptr;
        switch (roll(0, 6)) {
        case 0: b = new Building::Track(at); break;
        case 1: b = new Building::Ground(at); break;
        case 2: b = new Building::Power(at); break;
        case 3: b = new Building::Mine(at); break;
        case 4: b = new Building::MCU(at); break;
        // Rolls 5 and 6 both come here, so about two buildings in seven have a random size from 1
        // x 1 to 4 x 4. openTile looked at the one tile only, not at the rest of the footprint.
        default:
            b = new Building::Building(Building::Building::TRACK, at, CoordinatesSize{roll(1, 4), roll(1, 4)},
                                       "track2", 50);
        }
        level.AddObject(b);
        if (chance(0.3))
            b->SetLife(0, false);
        crowd.objects.push_back(b);
    }
    for (int i = 0; i < unitCount; ++i) {
        Coordinates at = openTile(i % 10 == 0);
        // The cast gives both branches a common type; Electron* and Oxygen* alone have none that
        // the conditional operator could find.
        Character::Character* u = chance(0.5) ? static_cast<Character::Character*>(new Character::Electron(at))
                                              : new Character::Oxygen(at);
        level.AddObject(u);
        crowd.objects.push_back(u);
        crowd.units.push_back(u);
        // A unit is put between tiles only if the tile ahead is on the board and free. The
        // validity test comes first so that IsTerrainUsed is asked about board tiles only.
        if (chance(0.4)) {
            static const Coordinates sides[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            Coordinates d = sides[roll(0, 3)];
            Coordinates front{at.x + d.x, at.y + d.y};
            if (level.IsCoordinatesValid(front) && !level.IsTerrainUsed(front))
                test::PartWay(level, *u, at, d, roll(1, 31));
        }
        // Killing comes after the part step, so some remains lie between two tiles as well.
        if (chance(0.15))
            u->SetLife(0, false);
    }
}

} // namespace

TEST(LargeBoardDifferential, SampledPlansMatchTheReference)
{
    // The seed is fixed, so a failing query comes back on the next run. The standard fixes the
    // numbers of mt19937 but not how the distributions use them, so another standard library may
    // build another board.
    std::mt19937 rng(10241024u);
    std::vector<uint8_t> blocked = RoomsBoard(rng, 0.35);
    std::vector<int> regionSize = RegionSizes(blocked);
    test::Board board(Text(blocked));
    Level& level = board.GetLevel();
    Crowd crowd;
    Populate(level, rng, blocked, 4000, 800, crowd);
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    // The reference floods the start's whole region whenever the destination
    // is held or out of reach: starts are taken from regions it floods fast.
    const int limit = 40000;
    // Only queries that are really planned count toward this number; units skipped below don't.
    const int queries = SANITIZED ? 600 : 1500;
    int asked = 0, routes = 0, longRoutes = 0, none = 0, planned = 0;
    while (asked < queries) {
        Character::Character& unit = *crowd.units[size_t(roll(0, int(crowd.units.size()) - 1))];
        Coordinates home{unit.position.x / TILE_SIZE, unit.position.y / TILE_SIZE};
        // The corridors' region of 10215 tiles is under the limit, so living units there always
        // qualify, and they can ask for routes across the whole board.
        if (unit.life <= 0 || regionSize[level.Index(home)] > limit)
            continue;
        ++asked;
        const Object* target = nullptr;
        Coordinates tile = home;
        // Of ten kinds, four aim at a tile within 40 of the unit, three at an object in that
        // range, and two along the corridors. The last one, and those two when the unit isn't in a
        // corridor, aim anywhere.
        int kind = roll(0, 9);
        if (kind < 4) {
            tile = Coordinates{home.x + roll(-40, 40), home.y + roll(-40, 40)};
        } else if (kind < 7) {
            // Scans 81 x 81 tiles around the unit. An object found on several tiles is listed once
            // for each, so large ones are picked more often.
            std::vector<const Object*> near;
            for (int y = home.y - 40; y <= home.y + 40; ++y)
                for (int x = home.x - 40; x <= home.x + 40; ++x) {
                    const Object* o = level.GetObject({x, y});
                    if (o && o != &unit)
                        near.push_back(o);
                }
            if (!near.empty())
                target = near[size_t(roll(0, int(near.size()) - 1))];
            // With nothing else in range the query falls back to a plain tile, so it is still
            // asked.
            if (!target)
                tile = Coordinates{home.x + roll(-40, 40), home.y + roll(-40, 40)};
        } else if (kind < 9 && InStrip(home)) {
            // Along the corridors, across the board.
            tile = roll(0, 1) ? Coordinates{roll(0, SIZE - 1), STRIP + roll(0, STRIP_WIDTH - 1)}
                              : Coordinates{STRIP + roll(0, STRIP_WIDTH - 1), roll(0, SIZE - 1)};
        } else {
            // From -2 to 1025, so that some destinations lie up to two tiles off the board.
            tile = Coordinates{roll(-2, SIZE + 1), roll(-2, SIZE + 1)};
        }

        // Both searches have to start from the same path and targets, so these are saved here, the
        // path is put back between the runs, and all three are restored at the end for later
        // queries.
        const std::deque<Coordinates> before = unit.path;
        Object* const attack = unit.attackTarget;
        Object* const gather = unit.gatherTarget;
        std::deque<Coordinates> fast, expected;
        Object *fastAttack, *expectedAttack;
        if (target) {
            // Planning toward a target, as the unit's update does.
            unit.attackTarget = const_cast<Object*>(target);
            unit.gatherTarget = nullptr;
            // The qualified name calls the Character version directly instead of an override in
            // Electron or Oxygen.
            auto plan = [&] { unit.Character::Update(0); };
            unit.moveTimer = 0;
            plan();
            fast = unit.path;
            fastAttack = unit.attackTarget;
            unit.path = before;
            // The first run may have changed the attack target, so it is set again before the
            // second.
            unit.attackTarget = const_cast<Object*>(target);
            {
                // The guard lives only within these braces: the plan inside them runs while it
                // exists, the earlier one ran without it.
                test::UseReferenceSearch reference;
                plan();
            }
            expected = unit.path;
            expectedAttack = unit.attackTarget;
            ++planned;
        } else {
            unit.GoTo(tile, true);
            fast = unit.path;
            fastAttack = unit.attackTarget;
            unit.path = before;
            test::ReferenceGoTo(unit, tile, true);
            expected = unit.path;
            expectedAttack = unit.attackTarget;
        }
        // The attack target is compared too, since planning may change it and not just the path.
        // The message carries what is needed to find the query again.
        ASSERT_TRUE(fast == expected && fastAttack == expectedAttack)
            << "query " << asked << ": unit at pixel " << unit.position.x << "," << unit.position.y
            << " path before " << test::RouteText(before) << (target ? " toward the object at " : " to ")
            << (target ? target->position.x / TILE_SIZE : tile.x) << ","
            << (target ? target->position.y / TILE_SIZE : tile.y) << "\n fast:      " << test::RouteText(fast)
            << "\n reference: " << test::RouteText(expected);
        // A unit that had a path is taken to keep one tile of it, so a plan of one tile then
        // counts as no route, as an empty one does for a unit without a path. Each query therefore
        // adds to exactly one of routes and none.
        size_t kept = before.empty() ? 0 : 1;
        routes += fast.size() > kept;
        longRoutes += fast.size() > 300;
        none += fast.size() <= kept;
        unit.path = before;
        unit.attackTarget = attack;
        unit.gatherTarget = gather;
    }
    // These bounds keep the test from passing on a sample that asks too little. With 1500 queries
    // they want 300 routes, 10 long ones, 150 without a route and 300 planned toward an object.
    EXPECT_GE(routes, queries / 5);
    EXPECT_GE(longRoutes, SANITIZED ? 3 : 10);
    EXPECT_GE(none, queries / 10);
    EXPECT_GE(planned, queries / 5);
    RecordProperty("routes", routes);
    RecordProperty("longRoutes", longRoutes);
    RecordProperty("none", none);
}

// Long routes across one open field of the board, strewn with clusters,
// units and buildings: the search's best-first run and its route walk meet
// dead ends, tiles reached again by fewer steps and long straight runs here,
// which small maps and corridors rarely give them.
TEST(LargeBoardDifferential, LongRoutesAcrossAnOpenFieldMatchTheReference)
{
    std::mt19937 rng(4096u);
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const int x0 = 400, y0 = 400, side = 300; // holds the corridors' crossing, which Populate uses
    std::vector<uint8_t> blocked(size_t(SIZE) * SIZE, 1);
    auto at = [&](int x, int y) -> uint8_t& { return blocked[size_t(x) + size_t(y) * SIZE]; };
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x)
            at(x, y) = 0;
    // Even if no two steps fell on the same tile, 900 clusters of at most 40 steps would cover
    // 36000 of the field's 90000 tiles, so Populate finds room.
    for (int cluster = 0; cluster < 900; ++cluster) {
        int x = roll(x0, x0 + side - 1), y = roll(y0, y0 + side - 1);
        for (int step = roll(5, 40); step > 0; --step) {
            at(x, y) = 1;
            x = std::clamp(x + roll(-1, 1), x0, x0 + side - 1);
            y = std::clamp(y + roll(-1, 1), y0, y0 + side - 1);
        }
    }
    test::Board board(Text(blocked));
    Level& level = board.GetLevel();
    Crowd crowd;
    Populate(level, rng, blocked, 400, 80, crowd);

    const int queries = SANITIZED ? 16 : 48;
    int asked = 0, longRoutes = 0;
    while (asked < queries) {
        Character::Character& unit = *crowd.units[size_t(roll(0, int(crowd.units.size()) - 1))];
        if (unit.life <= 0)
            continue;
        ++asked;
        // Toward the far side of the field: an open tile, or a tile held by
        // another unit (the usual target of a hunt).
        Coordinates home = unit.Tile();
        // On each axis the destination is in the outer quarter across the middle: a unit at x 450
        // gets 625 to 699, one at 600 gets 400 to 475. That puts at least 75 tiles between them on
        // either axis, so any route takes 150 steps or more.
        Coordinates tile{home.x < x0 + side / 2 ? roll(x0 + side * 3 / 4, x0 + side - 1) : roll(x0, x0 + side / 4),
                         home.y < y0 + side / 2 ? roll(y0 + side * 3 / 4, y0 + side - 1) : roll(y0, y0 + side / 4)};
        // asked is already counted up, so this is the third, sixth, ninth query and so on. If the
        // draw hits the unit itself, the far tile stands. The other unit's life isn't looked at,
        // so its tile may hold remains.
        if (asked % 3 == 0) {
            const Character::Character& other = *crowd.units[size_t(roll(0, int(crowd.units.size()) - 1))];
            if (&other != &unit)
                tile = other.Tile();
        }
        const std::deque<Coordinates> before = unit.path;
        unit.GoTo(tile, true);
        const std::deque<Coordinates> fast = unit.path;
        unit.path = before;
        test::ReferenceGoTo(unit, tile, true);
        ASSERT_EQ(test::RouteText(fast), test::RouteText(unit.path))
            << "query " << asked << ": unit at pixel " << unit.position.x << "," << unit.position.y << " to "
            << tile.x << "," << tile.y;
        longRoutes += fast.size() > 200;
        unit.path = before;
    }
    EXPECT_GE(longRoutes, queries / 3);
    RecordProperty("longRoutes", longRoutes);
}

// Routes longer than 16 bits can count, along one winding corridor of about
// 88 000 tiles, with remains to walk over and a unit at its far end.
TEST(LargeBoardDifferential, RoutesOfMoreThan65536StepsMatchTheReference)
{
    // Odd rows are walls with a single gap, at the right end in row 1, at the left in row 3, and
    // so on in turn. The 210 open rows of 420 tiles and their gaps make one corridor a single tile
    // wide.
    const int size = 420;
    std::vector<uint8_t> blocked(size_t(size) * size, 0);
    for (int y = 1; y < size; y += 2)
        for (int x = 0; x < size; ++x)
            blocked[size_t(x) + size_t(y) * size] = x != ((y / 2) % 2 == 0 ? size - 1 : 0);
    test::Board board(Text(blocked, size));
    Level& level = board.GetLevel();
    auto* walker = new Character::Electron({0, 0});
    level.AddObject(walker);
    // Ten remains, in rows 20 to 380. The corridor can't be left, so the walker has to pass over
    // them; a living unit in their place would cut it.
    for (int y = 20; y < size; y += 40) {
        auto* remains = new Character::Oxygen({size / 2, y});
        level.AddObject(remains);
        remains->SetLife(0, false);
    }
    // For 420 this is (419, 418), where the corridor enters its last open row. Each row before it
    // costs 419 steps across and 2 down, so it lies 209 * 421 = 87989 steps from the start.
    const Coordinates last{(size / 2) % 2 == 0 ? size - 1 : 0, size - 2};
    level.AddObject(new Character::Oxygen(last));

    // The first tile lies in the last row beyond the living unit, the second is the tile that unit
    // holds, and the third is 105 * 421 = 44205 steps away, a length 16 bits can still count.
    const Coordinates destinations[] = {{size / 3, size - 2}, last, {size - 1, size / 2}};
    size_t longest = 0;
    for (Coordinates tile : destinations) {
        walker->path.clear();
        walker->GoTo(tile, true);
        const std::deque<Coordinates> fast = walker->path;
        walker->path.clear();
        test::ReferenceGoTo(*walker, tile, true);
        // Sizes and equality are checked apart, without printing the routes, which can be tens of
        // thousands of tiles long.
        EXPECT_EQ(fast.size(), walker->path.size()) << "to " << tile.x << "," << tile.y;
        EXPECT_TRUE(fast == walker->path) << "to " << tile.x << "," << tile.y;
        longest = std::max(longest, fast.size());
    }
    EXPECT_GT(longest, 65536u);
}

namespace {

// One of the two games of the simulation, its objects in their common order.
struct Game1024 {
    test::QuietGame play;
    Crowd crowd;
    bool reference = false; // the connections as written out

    Level& GetLevel() { return play.GetLevel(); }
    // Both games live in one process but share the global game pointer, so it has to be turned to
    // this side before its level or units are touched.
    void Enter() { game = &play.GetGame(); }
    void Add(Object* o)
    {
        Enter();
        crowd.objects.push_back(o);
        GetLevel().AddObject(o);
        // The number is the place in crowd.objects. Both games add in the same order, so equal
        // numbers name counterparts.
        number[o] = int(crowd.objects.size()) - 1;
    }
    // Populate fills the crowd without going through Add, so this has to run after it; until then
    // Number would answer -2 for those objects.
    void Numbered()
    {
        for (size_t i = 0; i < crowd.objects.size(); ++i)
            number[crowd.objects[i]] = int(i);
    }
    void Frame()
    {
        Enter();
        if (reference)
            test::ReferenceLevelUpdate(GetLevel(), 16);
        else
            GetLevel().Update(16);
    }
    // Pointers differ between the two games, so references are compared by number: -1 for none, -2
    // for an object that isn't in the crowd.
    int Number(const Object* o) const
    {
        if (!o)
            return -1;
        auto it = number.find(o);
        return it == number.end() ? -2 : it->second;
    }
    std::unordered_map<const Object*, int> number;
};

std::string Snapshot(Game1024& side, bool grid)
{
    std::ostringstream out;
    Level& level = side.GetLevel();
    out << "listed " << level.objects.size() << " electrons " << level.electronCount << " oxygens "
        << level.oxygenCount << " sparks " << level.oneShotSprites.size() << "\n";
    // Goes through everything ever added, the dead included, so these objects have to stay
    // allocated for as long as snapshots are taken.
    for (size_t i = 0; i < side.crowd.objects.size(); ++i) {
        const Object* o = side.crowd.objects[i];
        out << i << ": " << o->position.x << "," << o->position.y << " life " << o->life << " frame "
            << o->sprite.GetFrame() << " " << o->sprite.info;
        if (o->type == Object::CHARACTER) {
            auto* u = static_cast<const Character::Character*>(o);
            out << " attack " << side.Number(u->attackTarget) << " gather " << side.Number(u->gatherTarget) << " path "
                << u->path.size();
            if (!u->path.empty())
                out << " to " << u->path.back().x << "," << u->path.back().y;
        } else {
            auto* b = static_cast<const Building::Building*>(o);
            out << (b->grounded ? " grounded" : "") << (b->powered ? " powered" : "");
        }
        out << "\n";
    }
    // The hash covers 1048576 cells a side, hence the switch. Each cell mixes its object's number
    // with its used flag: an empty unused cell gives (-1 + 2) * 2 + 0 = 2, object 0 on a used one
    // (0 + 2) * 2 + 1 = 5. The multiplication makes the order count, so an object on the wrong
    // cell shows.
    if (grid) {
        size_t h = 0;
        for (size_t c = 0; c < level.ObjectGrid().size(); ++c)
            h = h * 1000003u ^ (size_t(side.Number(level.ObjectGrid()[c]) + 2) * 2 + level.TerrainUsed()[c]);
        out << "grid " << h << "\n";
    }
    return out.str();
}

} // namespace

TEST(LargeBoardDifferential, GameMatchesTheReferenceConnections)
{
    std::mt19937 rng(2048u);
    std::vector<uint8_t> blocked = RoomsBoard(rng, 0.6);
    const std::string text = Text(blocked);
    test::TempDataDir dir;
    dir.WriteGameAssets();
    Game1024 lazy, written;
    written.reference = true;
    for (Game1024* side : {&lazy, &written}) {
        side->play.Start(text);
        // A fresh generator with the same seed for each side gives both the same crowd; drawing
        // from rng here would give the second game another one.
        std::mt19937 same(77u);
        Populate(side->GetLevel(), same, blocked, 600, 300, side->crowd);
        side->Numbered();
    }
    ASSERT_EQ(lazy.crowd.objects.size(), written.crowd.objects.size());
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    // make runs once for each game, as each needs an object of its own. It must not roll, or the
    // two objects would differ.
    auto both = [&](auto make) {
        lazy.Add(make());
        written.Add(make());
    };
    // Asking one game is enough, since both have been changed alike and every snapshot so far
    // agreed.
    auto freeBlock = [&](Coordinates c, int w, int h) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (lazy.GetLevel().IsTerrainUsed({c.x + i, c.y + j}))
                    return false;
        return true;
    };

    const int frames = SANITIZED ? 600 : 2000;
    std::vector<Coordinates> circuits;
    int orders = 0, damaged = 0, shorted = 0;
    for (int frame = 0; frame < frames; ++frame) {
        // Electrons sent within their part of the board, now and then.
        int count = frame == 0 ? 200 : (roll(0, 9) == 0 ? 3 : 0);
        for (int n = 0; n < count; ++n) {
            // An index rather than a pointer, as it has to name the same unit in both games.
            size_t who = size_t(roll(0, int(lazy.crowd.units.size()) - 1));
            Coordinates to{roll(0, SIZE - 1), roll(0, SIZE - 1)};
            const Object* u = lazy.crowd.units[who];
            to = Coordinates{u->position.x / TILE_SIZE + roll(-60, 60), u->position.y / TILE_SIZE + roll(-60, 60)};
            for (Game1024* side : {&lazy, &written}) {
                side->Enter();
                side->crowd.units[who]->GoTo(to, false);
            }
            ++orders;
        }
        // Circuits: a ground beside a powered track and a grounded track;
        // later the track that joins them into a short circuit.
        if (frame == 5) {
            // Looks for up to 30 free blocks of 5 x 3 and gives up after 2000 tries. In the top
            // row stand a track, a gap, a track and a ground; below the first track is a ground,
            // below the second a power.
            for (int tries = 0; tries < 2000 && circuits.size() < 30; ++tries) {
                Coordinates c{roll(1, SIZE - 6), roll(1, SIZE - 6)};
                if (!freeBlock(c, 5, 3))
                    continue;
                both([&] { return new Building::Power({c.x + 2, c.y + 1}); });
                both([&] { return new Building::Track({c.x + 2, c.y}); });
                both([&] { return new Building::Ground({c.x + 3, c.y}); });
                both([&] { return new Building::Ground({c.x, c.y + 1}); });
                both([&] { return new Building::Track({c.x, c.y}); });
                circuits.push_back(c);
            }
        }
        // At frame 666 of 2000, or 200 of 600, the gap is filled, which leaves the frames before
        // it for the open circuit and those after it for the short one. A gap that something has
        // taken by then is left alone.
        if (frame == frames / 3)
            for (Coordinates c : circuits)
                if (!lazy.GetLevel().IsTerrainUsed({c.x + 1, c.y}))
                    both([&] { return new Building::Track({c.x + 1, c.y}); });

        lazy.Frame();
        written.Frame();
        // From here to the next Enter no game is current, and the pointer doesn't outlive the two
        // local games, even if the assertion below ends the test.
        game = nullptr;
        // The last frame always gets the grid too: 1999 isn't a multiple of 25, so the end of the
        // run would otherwise go without it.
        bool grid = frame % 25 == 0 || frame + 1 == frames;
        std::string a = Snapshot(lazy, grid), b = Snapshot(written, grid);
        ASSERT_TRUE(a == b) << "frame " << frame;
        // The snapshots agreed, so one game is enough to count from. A building is counted again
        // in each frame it spends in the state, so the totals are building-frames, not buildings.
        for (const Object* o : lazy.GetLevel().objects) {
            if (o->type != Object::BUILDING || o->life <= 0)
                continue;
            auto* c = static_cast<const Building::Building*>(o);
            shorted += c->grounded && c->powered;
            damaged += (c->buildingType == Building::Building::GROUND && c->powered) ||
                       (c->buildingType == Building::Building::POWER && c->grounded);
        }
    }
    // Frame 0 alone gives 200 orders. The other two bounds show that the circuits really were live
    // and then shorted, without which the comparison would say little about those reactions.
    EXPECT_GE(orders, 200);
    EXPECT_GT(damaged, 20);
    EXPECT_GT(shorted, 10);
    RecordProperty("circuits", int(circuits.size()));
    RecordProperty("damaged", damaged);
    RecordProperty("shorted", shorted);
}
