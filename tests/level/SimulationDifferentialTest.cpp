// Two games on the same random level, one as the game plays (its search, its
// connection pass only after changes that can alter it) and one with the
// reference search and the connections as written out from the rules, given the
// same orders and buildings at the same frames: every unit must stand, walk,
// aim and live the same, and every building carry the same flags and picture,
// in every frame.
#include "level/Level.h"

#include "frame/MainLoop.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "objects/Ground.h"
#include "objects/Power.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "reference/ReferenceConnections.h"
#include "reference/ReferenceSearch.h"
#include "support/Boards.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The sanitizers make the reference several times slower; they still run
// the whole scenario, only a shorter part of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int FRAMES = 500;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int FRAMES = 500;
#else
constexpr int FRAMES = 2000;
#endif
#else
constexpr int FRAMES = 2000;
#endif

// The reference floods the whole reachable map in most calls, and units
// approaching a target call it in every frame: the level, the crowd and the
// orders are sized so that the run takes a few seconds.
constexpr int WIDTH = 40, HEIGHT = 30, CLUSTERS = 26;
constexpr int ELECTRONS = 20, OXYGENS = 14;
constexpr int ORDER_PERCENT = 4; // chance of an order in a frame
constexpr int NEAR = 6;          // attack and gather targets within so many tiles
constexpr int BUILD_PERCENT = 5; // chance of a new building in a frame

// A WIDTH x HEIGHT level: blocked clusters, a few buildings, electrons and oxygens.
std::string RandomLevel(std::mt19937& rng)
{
    const int w = WIDTH, h = HEIGHT;
    std::vector<std::string> cells(w * h, "0");
    auto at = [&](int x, int y) -> std::string& { return cells[size_t(x + y * w)]; };
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    for (int cluster = 0; cluster < CLUSTERS; ++cluster) {
        int x = roll(0, w - 1), y = roll(0, h - 1);
        for (int step = roll(3, 14); step > 0; --step) {
            at(x, y) = std::to_string(roll(1, 30));
            x = std::min(w - 1, std::max(0, x + roll(-1, 1)));
            y = std::min(h - 1, std::max(0, y + roll(-1, 1)));
        }
    }
    // Buildings on free ground; their extent (up to 2 x 2) kept clear.
    auto freeBlock = [&](int x, int y, int bw, int bh) {
        for (int j = 0; j < bh; ++j)
            for (int i = 0; i < bw; ++i)
                if (x + i >= w || y + j >= h || at(x + i, y + j) != "0")
                    return false;
        return true;
    };
    struct Kind {
        const char* code;
        int w, h, count;
    };
    for (const Kind& k : {Kind{"mi", 2, 2, 4}, Kind{"mc", 2, 2, 1}, Kind{"t", 1, 1, 6},
                          Kind{"g", 1, 1, 2}, Kind{"p", 1, 2, 2}}) {
        for (int placed = 0; placed < k.count;) {
            int x = roll(0, w - 1), y = roll(0, h - 1);
            if (!freeBlock(x, y, k.w, k.h))
                continue;
            for (int j = 0; j < k.h; ++j)
                for (int i = 0; i < k.w; ++i)
                    at(x + i, y + j) = "x"; // no code: open ground under the building
            at(x, y) = k.code;
            ++placed;
        }
    }
    for (const char* code : {"e", "o"}) {
        for (int placed = 0; placed < (code[0] == 'e' ? ELECTRONS : OXYGENS);) {
            int x = roll(0, w - 1), y = roll(0, h - 1);
            if (at(x, y) != "0")
                continue;
            at(x, y) = code;
            ++placed;
        }
    }
    std::vector<test::Cell> items;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) != "x")
                items.push_back({x, y, at(x, y)});
    return test::LevelText(w, h, items);
}

// One of the two games, with its objects numbered in their first list order
// so that the two games can be compared object by object.
struct Side {
    test::QuietGame play;
    std::vector<Object*> all;
    std::unordered_map<const Object*, int> number;

    Side(bool reference, const std::string& level) : useReference(reference)
    {
        all = play.Start(level).objects;
        for (size_t i = 0; i < all.size(); ++i)
            number[all[i]] = int(i);
    }
    int Number(const Object* o) const
    {
        if (!o)
            return -1;
        auto it = number.find(o);
        return it == number.end() ? -2 : it->second;
    }
    void Add(Object* o)
    {
        game = &play.GetGame();
        number[o] = int(all.size());
        all.push_back(o);
        play.GetLevel().AddObject(o);
        game = nullptr;
    }
    void Frame(unsigned elapsed)
    {
        game = &play.GetGame();
        if (useReference) {
            test::UseReferenceSearch reference;
            test::ReferenceLevelUpdate(play.GetLevel(), elapsed);
        } else {
            play.GetLevel().Update(elapsed);
        }
        game = nullptr;
    }
    Character::Character* Unit(int i) { return static_cast<Character::Character*>(all[size_t(i)]); }

    bool useReference;
};

// Everything a frame may change, one line per object, targets by number.
std::string Snapshot(const Side& side)
{
    std::ostringstream out;
    const Level& level = side.play.GetLevel();
    out << "copper " << side.play.GetGame().copper << " listed " << level.objects.size() << " electrons "
        << level.electronCount << " oxygens " << level.oxygenCount << "\n";
    for (size_t i = 0; i < side.all.size(); ++i) {
        const Object* o = side.all[i];
        out << i << ": " << o->position.x << "," << o->position.y << " life " << o->life;
        if (o->type == Object::CHARACTER) {
            auto* u = static_cast<const Character::Character*>(o);
            out << " attack " << side.Number(u->attackTarget) << " gather " << side.Number(u->gatherTarget)
                << " timers " << u->moveTimer << "/" << u->attackTimer << "/" << u->gatherTimer << " path";
            for (Coordinates c : u->path)
                out << " " << c.x << "," << c.y;
        } else {
            auto* b = static_cast<const Building::Building*>(o);
            out << (b->grounded ? " grounded" : "") << (b->powered ? " powered" : "") << " frame "
                << b->sprite.GetFrame() << " " << b->sprite.info;
        }
        out << "\n";
    }
    out << "sparks";
    for (const Sprite& s : level.oneShotSprites)
        out << " " << s.position.x << "," << s.position.y << "/" << s.GetFrame();
    out << "\ngrid";
    for (size_t c = 0; c < level.ObjectGrid().size(); ++c)
        out << " " << side.Number(level.ObjectGrid()[c]) << (level.TerrainUsed()[c] ? "#" : "");
    out << "\n";
    return out.str();
}

} // namespace

TEST(SimulationDifferential, SameGameWithEitherSearch)
{
    std::mt19937 rng(4242u);
    test::TempDataDir dir;
    dir.WriteGameAssets();
    const std::string levelText = RandomLevel(rng);
    Side fast(false, levelText), reference(true, levelText);
    ASSERT_EQ(fast.all.size(), reference.all.size());

    std::vector<int> electrons, oxygens, mines, buildings, everything;
    for (size_t i = 0; i < fast.all.size(); ++i) {
        const Object* o = fast.all[i];
        everything.push_back(int(i));
        if (o->type == Object::CHARACTER) {
            auto kind = static_cast<const Character::Character*>(o)->characterType;
            (kind == Character::Character::ELECTRON ? electrons : oxygens).push_back(int(i));
        } else {
            buildings.push_back(int(i));
            if (static_cast<const Building::Building*>(o)->buildingType == Building::Building::MINE)
                mines.push_back(int(i));
        }
    }
    ASSERT_EQ(electrons.size(), size_t(ELECTRONS));
    ASSERT_EQ(oxygens.size(), size_t(OXYGENS));
    ASSERT_EQ(mines.size(), 4u);

    auto pick = [&](const std::vector<int>& v) {
        return v[size_t(std::uniform_int_distribution<int>(0, int(v.size()) - 1)(rng))];
    };
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    int orders = 0, attacksSeen = 0, gathersSeen = 0, built = 0, shorted = 0;
    Coordinates circuit{-1, -1};
    for (int frame = 0; frame < FRAMES; ++frame) {
        // The player's orders: a burst at the start, then now and then.
        int count = frame == 0 ? ELECTRONS / 2 : (roll(0, 99) < ORDER_PERCENT ? 1 : 0);
        for (int n = 0; n < count; ++n) {
            int who = pick(electrons);
            int what = roll(0, 9);
            Coordinates tile{roll(-1, WIDTH), roll(-1, HEIGHT)};
            // Attack and gather what is near: a long approach plans in every
            // frame, and the reference is slow.
            const Object* unit = fast.all[size_t(who)];
            std::vector<int> near;
            for (int i : what < 6 ? everything : mines) {
                const Object* o = fast.all[size_t(i)];
                if (std::abs(o->position.x - unit->position.x) <= NEAR * TILE_SIZE &&
                    std::abs(o->position.y - unit->position.y) <= NEAR * TILE_SIZE)
                    near.push_back(i);
            }
            if (near.empty())
                what = 0;
            int target = near.empty() ? 0 : pick(near);
            for (Side* side : {&fast, &reference}) {
                game = &side->play.GetGame();
                Character::Character::routePlanner = side->useReference ? &test::UseReferenceSearch::planner : nullptr;
                Character::Character* u = side->Unit(who);
                if (what < 3)
                    u->GoTo(tile, false);
                else if (what < 6)
                    u->Attack(side->all[size_t(target)]);
                else
                    u->Gather(side->all[size_t(target)]);
                Character::Character::routePlanner = nullptr;
                game = nullptr;
            }
            ++orders;
        }

        // A circuit built in two steps: a grounded track, and a powered track
        // with a ground beside it (which, powered, takes damage after every
        // pass); then the track that joins both into a short circuit.
        if (frame == FRAMES / 10) {
            Level& level = fast.play.GetLevel();
            Coordinates c{-1, -1};
            for (int y = 1; y + 2 < HEIGHT && c.x < 0; ++y)
                for (int x = 0; x + 3 < WIDTH && c.x < 0; ++x) {
                    bool free = true;
                    for (int j = 0; j < 3; ++j)
                        for (int i = 0; i < 4; ++i)
                            free = free && !level.IsTerrainUsed({x + i, y + j});
                    if (free)
                        c = Coordinates{x, y};
                }
            if (c.x >= 0) {
                for (Side* side : {&fast, &reference}) {
                    side->Add(new Building::Ground({c.x, c.y + 1}));
                    side->Add(new Building::Power({c.x + 2, c.y + 1}));
                    side->Add(new Building::Track({c.x, c.y}));
                    side->Add(new Building::Track({c.x + 2, c.y}));
                    side->Add(new Building::Ground({c.x + 3, c.y}));
                }
                circuit = c;
            }
        }
        if (frame == FRAMES / 5 && circuit.x >= 0 && !fast.play.GetLevel().IsTerrainUsed({circuit.x + 1, circuit.y}))
            for (Side* side : {&fast, &reference})
                side->Add(new Building::Track({circuit.x + 1, circuit.y}));

        // Now and then the player builds beside a building, so that networks
        // grow, join, short-circuit and burn out during the run.
        if (roll(0, 99) < BUILD_PERCENT) {
            const Object* near = fast.all[size_t(pick(buildings))];
            Coordinates at{near->position.x / TILE_SIZE, near->position.y / TILE_SIZE - 1};
            if (roll(0, 1))
                at = Coordinates{at.x + roll(-1, 2), at.y + roll(0, 3)};
            int kind = roll(0, 9);
            Level& level = fast.play.GetLevel();
            bool free = !level.IsTerrainUsed(at) && (kind != 9 || !level.IsTerrainUsed({at.x, at.y + 1}));
            if (free) {
                for (Side* side : {&fast, &reference}) {
                    Building::Building* b = kind < 7 ? static_cast<Building::Building*>(new Building::Track(at))
                                            : kind == 8 ? static_cast<Building::Building*>(new Building::Ground(at))
                                                        : new Building::Power(at);
                    side->Add(b);
                }
                ++built;
            }
        }

        fast.Frame(16);
        reference.Frame(16);

        std::string a = Snapshot(fast), b = Snapshot(reference);
        ASSERT_TRUE(a == b) << "frame " << frame << "\n" << test::FirstDifference(a, b, 400);
        for (int i : electrons) {
            attacksSeen += fast.Unit(i)->attackTarget != nullptr;
            gathersSeen += fast.Unit(i)->gatherTarget != nullptr;
        }
        for (int i : oxygens)
            attacksSeen += fast.Unit(i)->attackTarget != nullptr;
        for (const Object* o : fast.play.GetLevel().objects)
            if (o->type == Object::BUILDING && o->life > 0) {
                auto* building = static_cast<const Building::Building*>(o);
                shorted += building->grounded && building->powered;
            }
    }

    // The scenario must have done something worth comparing.
    int deadElectrons = 0, deadOxygens = 0;
    for (int i : electrons)
        deadElectrons += fast.all[size_t(i)]->life <= 0;
    for (int i : oxygens)
        deadOxygens += fast.all[size_t(i)]->life <= 0;
    EXPECT_GE(orders, FRAMES / 50);
    EXPECT_GT(attacksSeen, FRAMES / 2);
    EXPECT_GT(gathersSeen, FRAMES / 20);
    EXPECT_GT(deadElectrons + deadOxygens, 0);
    EXPECT_GE(built, FRAMES / 100);
    EXPECT_GT(shorted, 0);
    RecordProperty("frames", FRAMES);
    RecordProperty("deadElectrons", deadElectrons);
    RecordProperty("deadOxygens", deadOxygens);
    RecordProperty("built", built);
    RecordProperty("shortedFrames", shorted);
}
