// The route search where routes are long for their distance and on the
// largest boards, against the reference: mazes of 1-, 2- and 4-wide
// corridors crowded with units and buildings (the floods from both ends, and
// the guided search giving up to them), one winding corridor with routes of
// more than 100 000 steps, and plans sampled on a 4096 x 4096 board.
#include "level/Level.h"

#include "frame/MainLoop.h"
#include "objects/Building.h"
#include "objects/Electron.h"
#include "objects/MCU.h"
#include "objects/Mine.h"
#include "objects/Oxygen.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "reference/ReferenceSearch.h"
#include "support/Boards.h"
#include "support/GameFixture.h"
#include "support/Sanitized.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using test::SANITIZED;

// A board of blocked terrain with units and buildings on its open tiles:
// living and dead, some units between two tiles, buildings up to 2 x 2.
class Crowded {
public:
    Crowded(uint32_t seed, int boardSize, const std::vector<uint8_t>& map)
        : rng(seed), size(boardSize), blocked(map), board(test::BoardText(boardSize, boardSize, map))
    {}

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
    Level& GetLevel() { return board.GetLevel(); }

    Coordinates OpenTile()
    {
        for (;;) {
            Coordinates c{Int(0, size - 1), Int(0, size - 1)};
            if (!blocked[size_t(c.x) + size_t(c.y) * size_t(size)] && !GetLevel().IsTerrainUsed(c))
                return c;
        }
    }

    void Populate(int unitCount, int buildingCount)
    {
        Level& level = GetLevel();
        for (int i = 0; i < buildingCount; ++i) {
            Coordinates at = OpenTile();
            Building::Building* b = nullptr;
            switch (Int(0, 3)) {
            case 0: b = new Building::Track(at); break;
            case 1: b = new Building::Mine(at); break;
            case 2: b = new Building::MCU(at); break;
            default: b = new Building::Building(Building::Building::TRACK, at, CoordinatesSize{1, 2}, "track2", 50);
            }
            level.AddObject(b);
            if (Chance(0.3))
                b->SetLife(0, false);
            objects.push_back(b);
        }
        for (int i = 0; i < unitCount; ++i) {
            Coordinates at = OpenTile();
            Character::Character* u = Chance(0.5) ? static_cast<Character::Character*>(new Character::Electron(at))
                                                  : new Character::Oxygen(at);
            level.AddObject(u);
            objects.push_back(u);
            units.push_back(u);
            if (Chance(0.4)) {
                static const Coordinates sides[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                Coordinates d = sides[Int(0, 3)];
                Coordinates front{at.x + d.x, at.y + d.y};
                if (level.IsCoordinatesValid(front) && !level.IsTerrainUsed(front))
                    test::PartWay(level, *u, at, d, Int(1, 31));
            }
            if (Chance(0.15))
                u->SetLife(0, false);
        }
    }

    Character::Character& LivingUnit()
    {
        for (;;) {
            Character::Character* u = units[size_t(Int(0, int(units.size()) - 1))];
            if (u->life > 0)
                return *u;
        }
    }
    Object& AnyObject() { return *objects[size_t(Int(0, int(objects.size()) - 1))]; }

    std::mt19937 rng;
    int size;
    std::vector<uint8_t> blocked;
    test::Board board;
    std::vector<Object*> objects;
    std::vector<Character::Character*> units;
};

// One plan of unit to tile (or toward target, as the unit's update plans)
// with the game's search and with the reference, from the same state; the
// unit is left as it was. Returns the game's path.
std::deque<Coordinates> Compare(Character::Character& unit, Coordinates tile, Object* target, const std::string& what,
                                bool& same)
{
    const std::deque<Coordinates> before = unit.path;
    Object* const attack = unit.attackTarget;
    Object* const gather = unit.gatherTarget;
    std::deque<Coordinates> fast, expected;
    Object *fastAttack = nullptr, *expectedAttack = nullptr;
    if (target) {
        unit.attackTarget = target;
        unit.gatherTarget = nullptr;
        unit.moveTimer = 0;
        unit.Character::Update(0);
        fast = unit.path;
        fastAttack = unit.attackTarget;
        unit.path = before;
        unit.attackTarget = target;
        {
            test::UseReferenceSearch reference;
            unit.Character::Update(0);
        }
        expected = unit.path;
        expectedAttack = unit.attackTarget;
    } else {
        unit.GoTo(tile, true);
        fast = unit.path;
        unit.path = before;
        test::ReferenceGoTo(unit, tile, true);
        expected = unit.path;
    }
    same = fast == expected && fastAttack == expectedAttack;
    EXPECT_TRUE(same)
        << what << ": unit at pixel " << unit.position.x << "," << unit.position.y << " path before "
        << test::RouteText(before) << (target ? " toward the object at " : " to ")
        << (target ? target->position.x / TILE_SIZE : tile.x) << ","
        << (target ? target->position.y / TILE_SIZE : tile.y) << "\n fast (" << fast.size()
        << "):      " << test::RouteText(fast).substr(0, 2000) << "\n reference (" << expected.size()
        << "): " << test::RouteText(expected).substr(0, 2000);
    unit.path = before;
    unit.attackTarget = attack;
    unit.gatherTarget = gather;
    return fast;
}

// size x size (1: blocked): lanes 11 tiles wide between walls that leave a
// gap of 6 tiles at the bottom and the top in turn, strewn with small
// clusters: open ground with many routes of one length, far from the crow's way.
std::vector<uint8_t> LanesBoard(uint32_t seed, int size)
{
    std::mt19937 rng(seed);
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    std::vector<uint8_t> blocked(size_t(size) * size_t(size), 0);
    for (int x = 12, n = 0; x < size; x += 12, ++n)
        for (int y = 0; y < size; ++y)
            blocked[size_t(x) + size_t(y) * size_t(size)] = n % 2 == 0 ? y < size - 6 : y >= 6;
    for (int cluster = size * size / 60; cluster > 0; --cluster) {
        int x = roll(0, size - 1), y = roll(0, size - 1);
        for (int step = roll(1, 6); step > 0; --step) {
            blocked[size_t(x) + size_t(y) * size_t(size)] = 1;
            x = std::clamp(x + roll(-1, 1), 0, size - 1);
            y = std::clamp(y + roll(-1, 1), 0, size - 1);
        }
    }
    return blocked;
}

} // namespace

// Mazes of three corridor widths and a board of wide lanes, crowded: units
// and buildings stand in the corridors, so the floods meet held tiles,
// remains and walkers' own tiles, routes wind far from the crow's way, and in
// the lanes many routes of one length leave the tie-breaks to decide.
TEST(RouteReachDifferential, MazeRoutesMatchTheReference)
{
    struct Case {
        int corridor, size, units, buildings;
    };
    const Case cases[] = {{1, 121, 12, 6}, {2, 160, 200, 40}, {4, 200, 300, 60}, {0, 150, 300, 60}};
    const int queries = SANITIZED ? 120 : 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corridor ? "corridors " + std::to_string(c.corridor) + " wide" : std::string("lanes"));
        Crowded maze(uint32_t(900 + c.corridor), c.size,
                     c.corridor ? test::MazeBoard(uint32_t(31 + c.corridor), c.size, c.corridor)
                                : LanesBoard(31, c.size));
        maze.Populate(c.units, c.buildings);
        int routes = 0, winding = 0, none = 0;
        for (int q = 0; q < queries; ++q) {
            Character::Character& unit = maze.LivingUnit();
            Coordinates home = unit.Tile();
            Object* target = nullptr;
            Coordinates tile = home;
            switch (maze.Int(0, 5)) {
            case 0: // near as the crow walks, often far along the corridors
                tile = Coordinates{home.x + maze.Int(-8, 8), home.y + maze.Int(-8, 8)};
                break;
            case 1: tile = maze.OpenTile(); break;
            case 2: tile = maze.AnyObject().Tile(); break;
            default:
                target = &maze.AnyObject();
                if (target == &unit)
                    target = nullptr;
            }
            bool same = false;
            std::deque<Coordinates> fast = Compare(unit, tile, target, "query " + std::to_string(q), same);
            if (!same)
                return;
            const size_t kept = unit.path.empty() ? 0 : 1;
            const int crow = std::abs(tile.x - home.x) + std::abs(tile.y - home.y);
            routes += fast.size() > kept;
            winding += !target && int(fast.size()) > 2 * crow + 40;
            none += fast.size() <= kept;
        }
        EXPECT_GE(routes, queries / 12);
        EXPECT_GE(winding, queries / 40);
        EXPECT_GE(none, queries / 50);
    }
}

// One corridor winding over the whole board: routes of more than 100 000
// steps along it, from its end and from its middle (where the destination's
// flood spreads both ways), past remains and up to a unit that blocks it.
TEST(RouteReachDifferential, WindingCorridorOfMoreThan100000StepsMatchesTheReference)
{
    const int size = SANITIZED ? 300 : 460;
    Crowded winding(7, size, test::WindingBoard(size));
    Level& level = winding.GetLevel();
    auto* walker = new Character::Electron({0, 0});
    level.AddObject(walker);
    for (int y = 40; y < size; y += 60) {
        auto* remains = new Character::Oxygen({size / 3, y - y % 2});
        level.AddObject(remains);
        remains->SetLife(0, false);
    }
    const int lastRow = size % 2 == 0 ? size - 2 : size - 1;
    const Coordinates end{(lastRow / 2) % 2 == 0 ? size - 1 : 0, lastRow};
    auto* blocker = new Character::Oxygen({size / 2, lastRow - 20});
    level.AddObject(blocker);

    size_t longest = 0;
    auto ask = [&](Character::Character& unit, Coordinates tile) {
        bool same = false;
        std::deque<Coordinates> fast =
            Compare(unit, tile, nullptr, "to " + std::to_string(tile.x) + "," + std::to_string(tile.y), same);
        longest = std::max(longest, fast.size());
    };
    ask(*walker, end);                                     // beyond the blocker: no route
    ask(*walker, Coordinates{size / 2 + 3, lastRow - 20}); // beside the blocker, on one side of it
    ask(*walker, blocker->Tile());                         // up to the unit that blocks it
    ask(*walker, Coordinates{size - 1, lastRow - 22});
    // From the middle, where the destination's flood runs both ways.
    auto* middle = new Character::Electron({size / 2, size / 2 + (size / 2) % 2});
    level.AddObject(middle);
    ask(*middle, Coordinates{1, 2});
    ask(*middle, Coordinates{size / 5, lastRow - 40});
    EXPECT_GT(longest, SANITIZED ? 40000u : 100000u);
}

// A 4096 x 4096 board sampled sparsely: sealed rooms of 256 x 256 tiles, a
// fifth of each blocked in clusters, and two sealed corridors three tiles
// wide across the whole board, all crowded. Orders and plans toward targets
// in the rooms (whose size bounds what the reference floods), and long runs
// along the corridors.
TEST(RouteReachDifferential, SampledPlansOnA4096Board)
{
    const int size = 4096, room = 256, strip = 2050;
    std::mt19937 rng(40964096u);
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    std::vector<uint8_t> blocked(size_t(size) * size, 0);
    auto at = [&](int x, int y) -> uint8_t& { return blocked[size_t(x) + size_t(y) * size]; };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            at(x, y) = x % room == 0 || y % room == 0;
    for (int cluster = 0; cluster < size * size / 5 / 40; ++cluster) {
        int x = roll(0, size - 1), y = roll(0, size - 1);
        for (int step = roll(10, 70); step > 0; --step) {
            at(x, y) = 1;
            x = std::clamp(x + roll(-1, 1), 0, size - 1);
            y = std::clamp(y + roll(-1, 1), 0, size - 1);
        }
    }
    for (int i = 0; i < size; ++i) {
        at(i, strip - 1) = at(i, strip + 3) = at(strip - 1, i) = at(strip + 3, i) = 1;
        for (int k = 0; k < 3; ++k)
            at(i, strip + k) = at(strip + k, i) = 0;
    }
    Crowded board(4096, size, blocked);
    board.Populate(SANITIZED ? 3000 : 12000, SANITIZED ? 600 : 2400);
    auto inStrip = [&](Coordinates c) {
        return (c.x >= strip && c.x < strip + 3) || (c.y >= strip && c.y < strip + 3);
    };
    std::vector<Character::Character*> runners;
    for (int i = 0; i < 40; ++i) {
        Coordinates c = board.Int(0, 1) ? Coordinates{board.Int(0, size - 1), strip + board.Int(0, 2)}
                                        : Coordinates{strip + board.Int(0, 2), board.Int(0, size - 1)};
        if (board.GetLevel().IsTerrainUsed(c))
            continue;
        runners.push_back(new Character::Electron(c));
        board.GetLevel().AddObject(runners.back());
    }
    const int queries = SANITIZED ? 60 : 300;
    int routes = 0, far = 0, asked = 0;
    while (asked < queries) {
        const int kind = board.Int(0, 3);
        Character::Character& unit =
            kind == 2 ? *runners[size_t(board.Int(0, int(runners.size()) - 1))] : board.LivingUnit();
        Coordinates home = unit.Tile();
        Object* target = nullptr;
        Coordinates tile = home;
        switch (kind) {
        case 0: tile = Coordinates{home.x + board.Int(-60, 60), home.y + board.Int(-60, 60)}; break;
        case 1: {
            for (int tries = 0; tries < 50 && !target; ++tries)
                if (Object* o = board.GetLevel().GetObject({home.x + board.Int(-60, 60), home.y + board.Int(-60, 60)});
                    o && o != &unit)
                    target = o;
            break;
        }
        case 2:
            tile = board.Int(0, 1) ? Coordinates{board.Int(0, size - 1), strip + board.Int(0, 2)}
                                   : Coordinates{strip + board.Int(0, 2), board.Int(0, size - 1)};
            break;
        default: tile = Coordinates{board.Int(-2, size + 1), board.Int(-2, size + 1)};
        }
        if (!target && !inStrip(home) && (tile.x / room != home.x / room || tile.y / room != home.y / room))
            tile = Coordinates{home.x + board.Int(-20, 20), home.y + board.Int(-20, 20)};
        ++asked;
        bool same = false;
        std::deque<Coordinates> fast = Compare(unit, tile, target, "query " + std::to_string(asked), same);
        if (!same)
            return;
        routes += fast.size() > (unit.path.empty() ? 0u : 1u);
        far += fast.size() > 300;
    }
    EXPECT_GE(routes, queries / 4);
    EXPECT_GE(far, queries / 20);
}
