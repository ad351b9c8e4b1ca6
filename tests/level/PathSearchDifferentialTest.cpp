// The game's route search against the reference, case by case, on random
// small maps: blocked terrain, living and dead units and buildings of every
// size, units between two tiles, destinations of every kind.
#include "level/PathSearch.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Electron.h"
#include "objects/Ground.h"
#include "objects/MCU.h"
#include "objects/Mine.h"
#include "objects/Oxygen.h"
#include "objects/Power.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "reference/ReferenceSearch.h"
#include "support/Boards.h"
#include "support/GameFixture.h"

#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Path = std::deque<Coordinates>;

std::string Show(const Path& path)
{
    std::ostringstream out;
    for (Coordinates c : path)
        out << "(" << c.x << "," << c.y << ")";
    return out.str();
}

// What a search may change on a unit.
struct Plan {
    // Held by value, so a plan taken before a search stays intact while the unit's own path is
    // rewritten. The two targets are compared as pointers: the same object, not an equal one.
    Path path;
    Object* attackTarget;
    Object* gatherTarget;

    static Plan Of(const Character::Character& unit)
    {
        return Plan{unit.path, unit.attackTarget, unit.gatherTarget};
    }
    void ApplyTo(Character::Character& unit) const
    {
        unit.path = path;
        unit.attackTarget = attackTarget;
        unit.gatherTarget = gatherTarget;
    }
    // The whole route must agree step by step, so two different routes of equal length count as a
    // mismatch.
    bool operator==(const Plan& o) const
    {
        return path == o.path && attackTarget == o.attackTarget && gatherTarget == o.gatherTarget;
    }
};

// Random maps, each a fresh level of the one game.
class RandomMaps {
public:
    explicit RandomMaps(uint32_t seed) : rng(seed)
    {
        // The assets are written before the game starts. The 3 x 3 level only gets the game
        // running; NewMap replaces it before any query.
        dir.WriteGameAssets();
        play.Start(test::LevelText(3, 3));
    }

    // Both ends are included. Every random choice draws from the one generator, so adding or
    // removing a draw changes all the cases after it.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
    // The list must not be empty, as Int(0, -1) breaks the distribution's precondition. NewMap
    // adds at least one unit, and callers check mines first.
    template <class T> T& Pick(std::vector<T>& v) { return v[static_cast<size_t>(Int(0, int(v.size()) - 1))]; }

    Level& GetLevel() { return play.GetLevel(); }

    // Replaces the game's level with a new random one and fills it.
    void NewMap()
    {
        width = Int(3, 24);
        height = Int(3, 24);
        double density = std::vector<double>{0.0, 0.1, 0.2, 0.3, 0.45}[size_t(Int(0, 4))];
        std::vector<test::Cell> blocked;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (Chance(density))
                    blocked.push_back({x, y, std::to_string(Int(1, 30))});
            }
        }
        description = test::LevelText(width, height, blocked);
        dir.WriteFile("map", description);
        play.GetGame().level.reset(); // the old map goes before the new one is read
        play.GetGame().level = std::make_unique<Level>("map");

        // These lists hold plain pointers to objects of the level just replaced. Without clearing
        // them, Pick would hand out objects of an earlier map.
        objects.clear();
        units.clear();
        mines.clear();
        int area = width * height;
        // The counts grow with the area. A 3 x 3 map gets 0 to 1 buildings and 1 to 3 units; a 24
        // x 24 map gets 0 to 58 buildings and 1 to 74 units.
        int buildings = Int(0, area / 10 + 1);
        for (int i = 0; i < buildings; ++i)
            AddBuilding();
        int unitCount = Int(1, area / 8 + 2);
        for (int i = 0; i < unitCount; ++i)
            AddUnit();
    }

    Coordinates AnyTile() { return Coordinates{Int(0, width - 1), Int(0, height - 1)}; }
    Coordinates OffMapTile()
    {
        // Draws again until the tile lies outside. The range reaches three tiles past each edge,
        // so on a map 3 wide x runs from -3 to 5.
        for (;;) {
            Coordinates c{Int(-3, width + 2), Int(-3, height + 2)};
            if (!GetLevel().IsCoordinatesValid(c))
                return c;
        }
    }
    // The object's position is in pixels, and column and row count tiles from its top left one.
    // The caller keeps them within the object's size.
    Coordinates TileOf(const Object* o, int column, int row) const
    {
        return Coordinates{o->position.x / TILE_SIZE + column, o->position.y / TILE_SIZE + row};
    }

    std::mt19937 rng;
    // Declared before play, so it is constructed first and destroyed after the game has gone.
    test::TempDataDir dir;
    test::QuietGame play;
    int width = 0, height = 0;
    std::string description;
    std::vector<Object*> objects;
    std::vector<Character::Character*> units;
    std::vector<Object*> mines;

private:
    void AddBuilding()
    {
        Coordinates at = AnyTile();
        Building::Building* b = nullptr;
        // Three of the eight values, 5 to 7, reach the default, so blocks of random extent are the
        // most frequent building. The position is not tested here for blocked terrain, other
        // objects or room for the whole extent.
        switch (Int(0, 7)) {
        case 0: b = new Building::Track(at); break;
        case 1: b = new Building::Ground(at); break;
        case 2: b = new Building::Power(at); break;
        case 3: b = new Building::Mine(at); break;
        case 4: b = new Building::MCU(at); break;
        default: {
            // Large blocks: more tiles than one search takes at once.
            CoordinatesSize extent{Int(1, 4), Int(1, 4)};
            b = new Building::Building(Building::Building::TRACK, at, extent, "track2", 50);
        }
        }
        GetLevel().AddObject(b);
        if (Chance(0.3))
            b->SetLife(0, false);
        objects.push_back(b);
        // Dead mines are listed too, so a gather order may point at one.
        if (b->buildingType == Building::Building::MINE)
            mines.push_back(b);
    }

    void AddUnit()
    {
        Level& level = GetLevel();
        Coordinates at = AnyTile();
        // The cast gives both branches one type; pointers to two sibling classes have no common
        // type of their own.
        Character::Character* u = Chance(0.5) ? static_cast<Character::Character*>(new Character::Electron(at))
                                              : new Character::Oxygen(at);
        level.AddObject(u);
        objects.push_back(u);
        units.push_back(u);
        if (Chance(0.5)) {
            // Between two tiles, walking to a side neighbour, as movement
            // leaves it: both covered tiles hold the unit.
            static const Coordinates sides[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            Coordinates d = sides[Int(0, 3)];
            Coordinates front{at.x + d.x, at.y + d.y};
            // At the map's edge the chosen side may lie outside, and then the unit simply stays on
            // its tile.
            if (level.IsCoordinatesValid(front))
                test::PartWay(level, *u, at, d, Int(1, 31));
        }
        // Whatever was left of an old route.
        for (int n = Int(0, 3); n > 0; --n)
            u->path.push_back(AnyTile());
        // A dead unit stays in units and objects. The GoTo test gives it orders as well, while the
        // planning test skips it as a walker but still uses it as a target.
        if (Chance(0.15))
            u->SetLife(0, false);
    }
};

// KINDS must stay last: it is the number of kinds and sizes the name table and the counters. A new
// kind also needs its name at the same place in kindNames.
enum DestinationKind { OPEN, BLOCKED, OFF_MAP, LIVING_UNIT, DEAD_UNIT, LIVING_BUILDING, DEAD_BUILDING, OWN, FRONT, KINDS };
const char* const kindNames[KINDS] = {"open",         "blocked terrain", "off the map",
                                      "living unit",  "dead unit",       "living building",
                                      "dead building", "own tile",       "step in progress"};

// The first match wins, so the order matters. The map check comes before any lookup by tile, and
// the unit's own tile is recognised before the object lookup could report it as just another unit.
DestinationKind KindOf(Level& level, const Character::Character& unit, Coordinates tile, bool front)
{
    if (!level.IsCoordinatesValid(tile))
        return OFF_MAP;
    if (front)
        return FRONT;
    if (tile == Coordinates{unit.position.x / TILE_SIZE, unit.position.y / TILE_SIZE})
        return OWN;
    Object* o = level.GetObject(tile);
    // Terrain decides only where no object stands; a building on blocked terrain is counted as a
    // building.
    if (!o)
        return level.IsTerrainUsed(tile) ? BLOCKED : OPEN;
    bool alive = o->life > 0;
    if (o->type == Object::BUILDING)
        return alive ? LIVING_BUILDING : DEAD_BUILDING;
    return alive ? LIVING_UNIT : DEAD_UNIT;
}

} // namespace

TEST(PathSearchDifferential, GoToMatchesTheReference)
{
    // The fixed seed repeats the same sequence of draws, so the map and query numbers in a failure
    // message lead back to the case.
    RandomMaps maps(20240611u);
    int cases = 0, routes = 0, keptSteps = 0, kinds[KINDS] = {};
    // 1300 maps with 8 queries each make 10400 cases, as no query is skipped; the check at the end
    // asks for 10000.
    for (int map = 0; map < 1300; ++map) {
        maps.NewMap();
        Level& level = maps.GetLevel();
        for (int q = 0; q < 8; ++q) {
            Character::Character& unit = *maps.Pick(maps.units);
            // Give it an order to keep or to end.
            unit.attackTarget = nullptr;
            unit.gatherTarget = nullptr;
            switch (maps.Int(0, 2)) {
            case 0: unit.attackTarget = maps.Pick(maps.objects); break;
            case 1:
                if (!maps.mines.empty())
                    unit.gatherTarget = maps.Pick(maps.mines);
                break;
            }
            Coordinates tile;
            bool front = false;
            // Of ten values, 0 is off the map, 1 the own tile, 2 the next step of the path, 3 to 5
            // a tile of some object, and 6 to 9 any tile. A unit without a path turns 2 into an
            // object's tile.
            switch (maps.Int(0, 9)) {
            case 0: tile = maps.OffMapTile(); break;
            case 1: tile = {unit.position.x / TILE_SIZE, unit.position.y / TILE_SIZE}; break;
            case 2:
                if (!unit.path.empty()) {
                    tile = unit.path.front();
                    front = true;
                    break;
                }
                [[fallthrough]];
            case 3:
            case 4:
            case 5: {
                Object* o = maps.Pick(maps.objects);
                // Any tile the object covers may be asked for, not just its first: one three tiles
                // wide gives columns 0 to 2.
                tile = maps.TileOf(o, maps.Int(0, int(o->size.w / TILE_SIZE) - 1),
                                   maps.Int(0, int(o->size.h / TILE_SIZE) - 1));
                break;
            }
            default: tile = maps.AnyTile();
            }
            bool keepTargets = maps.Chance(0.5);
            ++kinds[KindOf(level, unit, tile, front)];

            const Plan before = Plan::Of(unit);
            unit.GoTo(tile, keepTargets);
            const Plan fast = Plan::Of(unit);
            // The reference must start from the same path and targets as the game did, not from
            // the game's answer. Afterwards the unit keeps the reference's plan, so a later query
            // on it starts from that route.
            before.ApplyTo(unit);
            test::ReferenceGoTo(unit, tile, keepTargets);
            const Plan expected = Plan::Of(unit);
            ++cases;
            // One step may be the old one carried on, so a unit that had a path needs at least two
            // steps to count as routed, and one without needs a single step.
            routes += fast.path.size() > (before.path.empty() ? 0u : 1u);
            // Counts units standing off the tile grid in x or y with a path still to follow.
            keptSteps += (unit.position.x % TILE_SIZE != 0 || unit.position.y % TILE_SIZE != 0) &&
                         !before.path.empty();
            ASSERT_TRUE(fast == expected)
                << "map " << map << " query " << q << ": unit at pixel " << unit.position.x << ","
                << unit.position.y << " path before " << Show(before.path) << " to " << tile.x << ","
                << tile.y << (keepTargets ? " keeping targets" : "") << "\n fast:      "
                << Show(fast.path) << "\n reference: " << Show(expected.path) << "\n"
                << maps.description;
        }
    }
    EXPECT_GE(cases, 10000);
    // The random cases must reach every kind of destination, many routes and
    // many steps in progress.
    for (int k = 0; k < KINDS; ++k)
        EXPECT_GE(kinds[k], 100) << kindNames[k];
    EXPECT_GE(routes, 2000);
    EXPECT_GE(keptSteps, 2000);
}

// Planning toward a target inside the unit's update: the game's one search
// for all the target's tiles against the reference called tile by tile.
TEST(PathSearchDifferential, PlanningTowardATargetMatchesTheReference)
{
    RandomMaps maps(77u);
    int cases = 0, routes = 0, dropped = 0, inReach = 0, large = 0;
    // These 8000 draws give fewer cases, because dead walkers and units drawn as their own target
    // are skipped.
    for (int map = 0; map < 1000; ++map) {
        maps.NewMap();
        for (int q = 0; q < 8; ++q) {
            Character::Character& unit = *maps.Pick(maps.units);
            if (unit.life <= 0)
                continue;
            Object* target = maps.Pick(maps.objects);
            if (target == &unit)
                continue;
            unit.attackTarget = nullptr;
            unit.gatherTarget = nullptr;
            // The type is tested first because the cast to Building is valid only for buildings. A
            // mine is gathered from about half the time and otherwise attacked.
            if (target->type == Object::BUILDING &&
                static_cast<Building::Building*>(target)->buildingType == Building::Building::MINE &&
                maps.Chance(0.5))
                unit.gatherTarget = target;
            else
                unit.attackTarget = target;
            // Plan does not hold the timers, so values left from an earlier query on this unit
            // would carry over into this one.
            unit.moveTimer = 0;
            unit.attackTimer = 0;
            unit.gatherTimer = 0;
            // Sizes are in pixels, so this compares areas: 3 x 3 tiles count as large, 4 x 2 do
            // not.
            large += target->size.w * target->size.h > 8u * TILE_SIZE * TILE_SIZE;

            // Update(0) plans when the target is out of reach and moves nothing.
            const Plan before = Plan::Of(unit);
            // The qualified name calls the base class's Update directly, even if the unit's own
            // class overrides it.
            unit.Character::Update(0);
            const Plan fast = Plan::Of(unit);
            before.ApplyTo(unit);
            {
                // The block limits this object's lifetime to the one update, so the next query's
                // first plan is made without it.
                test::UseReferenceSearch reference;
                unit.Character::Update(0);
            }
            const Plan expected = Plan::Of(unit);
            ++cases;
            // Each case falls into exactly one group: plan unchanged, both targets given up, or
            // anything else, counted as a route. A new plan that equals the old one also lands in
            // the first.
            if (fast == before)
                ++inReach;
            else if (!fast.attackTarget && !fast.gatherTarget)
                ++dropped;
            else
                ++routes;
            ASSERT_TRUE(fast == expected)
                << "map " << map << " query " << q << ": unit at pixel " << unit.position.x << ","
                << unit.position.y << " path before " << Show(before.path) << " toward the object at "
                << target->position.x / TILE_SIZE << "," << target->position.y / TILE_SIZE << " ("
                << target->size.w / TILE_SIZE << "x" << target->size.h / TILE_SIZE << ", life "
                << target->life << ")\n fast:      " << Show(fast.path)
                << "\n reference: " << Show(expected.path) << "\n"
                << maps.description;
        }
    }
    // These minimums keep the test from passing on cases that hardly exercise one of the outcomes.
    EXPECT_GE(cases, 5000);
    EXPECT_GE(routes, 1000);
    EXPECT_GE(dropped, 300);
    EXPECT_GE(inReach, 300);
    EXPECT_GE(large, 200);
}
