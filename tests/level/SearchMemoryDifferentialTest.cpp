// Hunts in crowded mazes, where a unit or two cut a corridor and targets lie
// out of reach for many frames, and among clustered walls, where hunters go
// round the walls the same way for many frames, played twice from the same
// state and the same events: with the game's search, which keeps the
// failures it proved (one region answering for many walkers) and the routes
// it found, and with the reference. Every
// unit must stand, walk, aim and live the same in every frame while units die
// and come back, electrons walk through the cuts under orders, and buildings
// go up and fall.
#include "level/Level.h"

#include "frame/MainLoop.h"
#include "level/PathSearch.h"
#include "level/SearchMemory.h"
#include "objects/Building.h"
#include "objects/Electron.h"
#include "objects/MCU.h"
#include "objects/Oxygen.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "reference/ReferenceSearch.h"
#include "support/Boards.h"
#include "support/GameFixture.h"
#include "support/Sanitized.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using test::SANITIZED;

// One of the two games, its objects numbered in the order they were made.
struct Side {
    explicit Side(const std::string& level, bool useReference) : reference(useReference) { play.Start(level); }

    template <class T> T* Add(T* o)
    {
        game = &play.GetGame();
        number[o] = int(all.size());
        all.push_back(o);
        play.GetLevel().AddObject(o);
        game = nullptr;
        return o;
    }
    int Number(const Object* o) const
    {
        if (!o)
            return -1;
        auto it = number.find(o);
        return it == number.end() ? -2 : it->second;
    }
    // Runs what with this side's game and planner.
    template <class F> void With(F what)
    {
        game = &play.GetGame();
        Character::Character::routePlanner = reference ? &test::UseReferenceSearch::planner : nullptr;
        what();
        Character::Character::routePlanner = nullptr;
        game = nullptr;
    }
    std::string Snapshot() const
    {
        std::ostringstream out;
        for (size_t i = 0; i < all.size(); ++i) {
            const Object* o = all[i];
            out << i << ": " << o->position.x << "," << o->position.y << " life " << o->life;
            if (const Character::Character* u = o->AsCharacter()) {
                out << " attack " << Number(u->attackTarget) << " path";
                for (Coordinates c : u->path)
                    out << " " << c.x << "," << c.y;
            }
            out << "\n";
        }
        return out.str();
    }

    test::QuietGame play;
    std::vector<Object*> all;
    std::unordered_map<const Object*, int> number;
    bool reference;
};

struct Case {
    const char* name;
    int size, corridor, electrons, oxygens, frames; // corridor 0: clustered walls, no maze
    uint32_t seed;
};

} // namespace

TEST(SearchMemoryDifferential, HuntsInCutMazesMatchTheReference)
{
    const int scale = SANITIZED ? 3 : 1;
    const Case cases[] = {
        {"1-wide maze: one unit cuts a corridor", 61, 1, 10, 16, 900 / scale, 71u},
        {"2-wide maze: two units, or one crossing, cut it", 50, 2, 22, 34, 900 / scale, 72u},
        {"2-wide maze, crowded", 50, 2, 40, 60, 500 / scale, 73u},
        {"clustered walls, crowded", 64, 0, 60, 90, 600 / scale, 74u},
        {"clustered walls, a crowd on a small board", 40, 0, 50, 80, 600 / scale, 75u},
    };
    test::TempDataDir dir;
    dir.WriteGameAssets();
    uint64_t routesEnded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 walls(c.seed);
        const std::vector<uint8_t> maze =
            c.corridor ? test::MazeBoard(c.seed, c.size, c.corridor) : test::ClusterBoard(walls, c.size);
        const std::string level = test::BoardText(c.size, c.size, maze);
        Side fast(level, false), reference(level, true);
        std::mt19937 rng(c.seed * 7u);
        auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        auto open = [&](Coordinates t) {
            return t.x >= 0 && t.y >= 0 && t.x < c.size && t.y < c.size &&
                   !fast.play.GetLevel().IsTerrainUsed(t);
        };
        auto openTile = [&]() {
            for (;;) {
                Coordinates t{roll(0, c.size - 1), roll(0, c.size - 1)};
                if (open(t))
                    return t;
            }
        };
        // Electrons anywhere, oxygens a few tiles from them (where their
        // scan sees them, and most often across a wall), an MCU and tracks
        // for the oxygens with no electron near.
        std::vector<int> units, buildings;
        for (int i = 0; i < c.electrons; ++i) {
            const Coordinates at = openTile();
            units.push_back(int(fast.all.size()));
            fast.Add(new Character::Electron(at));
            reference.Add(new Character::Electron(at));
        }
        for (int i = 0; i < c.oxygens; ++i) {
            const Object* near = fast.all[size_t(units[size_t(roll(0, c.electrons - 1))])];
            Coordinates at{near->position.x / TILE_SIZE + roll(-5, 4), near->position.y / TILE_SIZE + roll(-5, 4)};
            if (!open(at))
                at = openTile();
            units.push_back(int(fast.all.size()));
            fast.Add(new Character::Oxygen(at));
            reference.Add(new Character::Oxygen(at));
        }
        for (int i = 0; i < 6; ++i) {
            Coordinates at = openTile();
            const bool mcu = i == 0 && open({at.x + 1, at.y}) && open({at.x, at.y + 1}) && open({at.x + 1, at.y + 1});
            buildings.push_back(int(fast.all.size()));
            if (mcu) {
                fast.Add(new Building::MCU(at));
                reference.Add(new Building::MCU(at));
            } else {
                fast.Add(new Building::Track(at));
                reference.Add(new Building::Track(at));
            }
        }

        int kills = 0, revivals = 0, orders = 0, built = 0;
        for (int frame = 0; frame < c.frames; ++frame) {
            // A unit dies; remains come back (with no cell written); an
            // electron walks off through the maze; a track goes up or falls.
            const int event = roll(0, 99);
            if (event < 3) {
                const int who = units[size_t(roll(0, int(units.size()) - 1))];
                if (fast.all[size_t(who)]->life > 0) {
                    for (Side* side : {&fast, &reference})
                        side->With([&] { side->all[size_t(who)]->SetLife(0, false); });
                    ++kills;
                }
            } else if (event < 5) {
                const int who = units[size_t(roll(0, int(units.size()) - 1))];
                if (fast.all[size_t(who)]->life == 0) {
                    for (Side* side : {&fast, &reference})
                        side->With([&] { side->all[size_t(who)]->SetLife(4, false); });
                    ++revivals;
                }
            } else if (event < 12) {
                const int who = units[size_t(roll(0, c.electrons - 1))];
                const Coordinates to = openTile();
                for (Side* side : {&fast, &reference})
                    side->With([&] { static_cast<Character::Character*>(side->all[size_t(who)])->GoTo(to, false); });
                ++orders;
            } else if (event < 14) {
                const Coordinates at = openTile();
                buildings.push_back(int(fast.all.size()));
                fast.Add(new Building::Track(at));
                reference.Add(new Building::Track(at));
                ++built;
            } else if (event < 16) {
                const int which = buildings[size_t(roll(0, int(buildings.size()) - 1))];
                for (Side* side : {&fast, &reference})
                    side->With([&] { side->all[size_t(which)]->SetLife(0, false); });
            }

            fast.With([&] { fast.play.GetLevel().Update(16); });
            reference.With([&] { reference.play.GetLevel().Update(16); });
            const std::string a = fast.Snapshot(), b = reference.Snapshot();
            ASSERT_TRUE(a == b) << "frame " << frame << "\n" << test::FirstDifference(a, b, 600);
        }

        // The regions must have done their work: failures answered for the
        // walker that proved them and for others, openings taken in, regions
        // ended by openings, logs trimmed. And the kept routes theirs:
        // answering, and ended by what changed.
        const SearchMemory::Counts& done = fast.play.GetLevel().GetPathSearch().Memory().Done();
        const KeptRoutes::Counts& routes = fast.play.GetLevel().GetPathSearch().Routes().Done();
        if (c.corridor) {
            EXPECT_GT(done.own, uint64_t(c.frames / 10));
            EXPECT_GT(done.shared, uint64_t(c.frames / 20));
            EXPECT_GT(done.grown, 0u);
            EXPECT_GT(done.ended, 0u);
            EXPECT_GT(done.trims, 0u);
        }
        EXPECT_GT(routes.reused, uint64_t(c.frames));
        routesEnded += routes.ended;
        EXPECT_GT(kills + revivals + orders + built, c.frames / 15);
        RecordProperty(std::string(c.name) + ": routes reused", int(routes.reused));
        RecordProperty(std::string(c.name) + ": routes ended", int(routes.ended));
        RecordProperty(std::string(c.name) + ": own", int(done.own));
        RecordProperty(std::string(c.name) + ": shared", int(done.shared));
        RecordProperty(std::string(c.name) + ": grown", int(done.grown));
        RecordProperty(std::string(c.name) + ": ended", int(done.ended));
        RecordProperty(std::string(c.name) + ": trims", int(done.trims));
    }
    // In the 1-wide maze little changes near a route; elsewhere much does.
    EXPECT_GT(routesEnded, uint64_t(300 / scale));
}
