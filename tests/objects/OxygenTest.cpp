#include "objects/Oxygen.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Electron.h"
#include "play/Game.h"
#include "reference/ReferenceScan.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A game on an open 24 x 24 level; each test adds its own objects.
class Field : public test::Board {
public:
    Field() : test::Board(test::LevelText(24, 24)) {}

    // Adds a plain one-tile building of the base class, so the scan meets a building without any
    // of the Track class's own behaviour.
    Building::Building* AddBuilding(Coordinates tile)
    {
        return Add(new Building::Building(Building::Building::TRACK, tile, {1, 1}, "track2", 100));
    }
};

} // namespace

// An oxygen on (10, 10) scans squares reaching i tiles left and up and i - 1
// right and down; the first electron met, ring by ring and row by row, wins.
TEST(OxygenScan, RingOrder)
{
    struct Case {
        const char* name;
        std::vector<Coordinates> electrons;
        int expected; // index into electrons, -1 for none
    };
    // Ring i covers 10 - i to 10 + i - 1 on both axes, so ring 2 is 8 to 11 and ring 5 is 5 to 14.
    // That is why (14, 14) is found while (15, 10) and (4, 10) are not. Within one row the smaller
    // column comes first, so (8, 10) beats (11, 10).
    const std::vector<Case> cases = {
        {"ring 1, left", {{9, 10}}, 0},
        {"ring 2: top row first", {{11, 10}, {8, 10}}, 1},
        {"ring 1 beats ring 2", {{11, 10}, {9, 9}}, 1},
        {"below is ring 2", {{10, 11}, {7, 7}}, 0},
        {"row before column", {{10, 12}, {12, 8}}, 1},
        {"five left", {{5, 10}}, 0},
        {"five up", {{10, 5}}, 0},
        {"four right and down", {{14, 14}}, 0},
        {"five right", {{15, 10}}, -1},
        {"five down", {{10, 15}}, -1},
        {"six left", {{4, 10}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        auto* oxygen = field.Add(new Character::Oxygen({10, 10}));
        // This tile lies in ring 2, so cases with a target further out prove that the scan goes on
        // past it.
        field.Add(new Character::Oxygen({9, 11})); // oxygens are passed over
        std::vector<Object*> electrons;
        for (Coordinates e : c.electrons)
            electrons.push_back(field.Add(new Character::Electron(e)));
        oxygen->Update(0);
        EXPECT_EQ(oxygen->attackTarget, c.expected < 0 ? nullptr : electrons[c.expected]);
    }
}

TEST(OxygenScan, AnElectronBeatsAnyBuilding)
{
    Field field;
    auto* oxygen = field.Add(new Character::Oxygen({10, 10}));
    field.AddBuilding({9, 9});
    // The building is in ring 1 and the electron only in ring 4, so kind counts before distance.
    auto* electron = field.Add(new Character::Electron({6, 13}));
    oxygen->Update(0);
    EXPECT_EQ(oxygen->attackTarget, electron);
}

TEST(OxygenScan, FirstBuildingIsKeptUntilAnElectronComes)
{
    Field field;
    auto* oxygen = field.Add(new Character::Oxygen({10, 10}));
    // Both buildings lie in ring 3; row 8 is scanned before row 12.
    auto* far = field.AddBuilding({7, 8});
    auto* other = field.AddBuilding({12, 12});
    oxygen->Update(0);
    EXPECT_EQ(oxygen->attackTarget, far) << "first in scan order";

    auto* near = field.AddBuilding({9, 10});
    for (int i = 0; i < 3; ++i) {
        oxygen->Update(16);
        EXPECT_EQ(oxygen->attackTarget, far) << "no other building replaces it";
    }
    (void)other;
    (void)near;

    auto* electron = field.Add(new Character::Electron({13, 13}));
    oxygen->Update(16);
    EXPECT_EQ(oxygen->attackTarget, electron) << "in the same update";
}

TEST(OxygenScan, NoScanWhileTheTargetIsAUnit)
{
    Field field;
    auto* oxygen = field.Add(new Character::Oxygen({10, 10}));
    auto* first = field.Add(new Character::Electron({9, 10}));
    // The target is found and 500 ms go onto the attack timer. The 400 and 100 below bring it to
    // the full second at which an attack falls due.
    oxygen->Update(500);
    ASSERT_EQ(oxygen->attackTarget, first);

    // The target dies; a nearer electron appears. The dead target is kept
    // until the next attack drops it, and only then does the scan run again.
    first->SetLife(0, false);
    auto* second = field.Add(new Character::Electron({10, 9}));
    oxygen->Update(400);
    EXPECT_EQ(oxygen->attackTarget, first);
    oxygen->Update(100);
    EXPECT_EQ(oxygen->attackTarget, nullptr);
    // The attack that drops the dead target does not pass its damage on to the new electron.
    EXPECT_EQ(second->life, 10);
    oxygen->Update(16);
    EXPECT_EQ(oxygen->attackTarget, second);
}

TEST(OxygenScan, DeadOxygenDoesNothing)
{
    Field field;
    auto* oxygen = field.Add(new Character::Oxygen({10, 10}));
    field.Add(new Character::Electron({9, 10}));
    oxygen->SetLife(0, false);
    oxygen->Update(1000);
    EXPECT_EQ(oxygen->attackTarget, nullptr);
    // The timer has not moved either, so a dead oxygen builds up no attack.
    EXPECT_EQ(oxygen->attackTimer, 0u);
}

TEST(OxygenScan, RemainsAreNotTargets)
{
    Field field;
    auto* oxygen = field.Add(new Character::Oxygen({10, 10}));
    field.Add(new Character::Electron({9, 10}))->SetLife(0, false);
    field.AddBuilding({10, 9})->SetLife(0, false);
    oxygen->Update(0);
    EXPECT_EQ(oxygen->attackTarget, nullptr);
}

TEST(OxygenScan, HuntsDownAnElectronOnTheLevel)
{
    Field field;
    auto* oxygen = field.Add(new Character::Oxygen({10, 10}));
    auto* electron = field.Add(new Character::Electron({6, 12}));
    Level& level = field.GetLevel();
    int frames = 0;
    // The frame limit ends the loop after 16 seconds of game time if the electron is never killed.
    while (electron->life > 0 && frames < 1000) {
        level.Update(16);
        ++frames;
    }
    EXPECT_LE(electron->life, 0) << "remains that the oxygen then steps on are finished";
    // Five tiles to walk (1.65 s), then five attacks a second apart.
    EXPECT_GT(frames * 16, 6500);
    // 1650 ms of walking and 5000 ms of attacks make 6650 ms, about 416 frames of 16 ms; the
    // bounds leave room for rounding to frames.
    EXPECT_LT(frames * 16, 7000);
    EXPECT_EQ(level.electronCount, 0);
    EXPECT_EQ(level.oxygenCount, 1);
    EXPECT_EQ(oxygen->attackTarget, nullptr);
}

// The scan, which reads the grids once per tile, against the scan as the rules
// state it, on random crowded neighbourhoods: electrons, oxygens and buildings
// of every size, living, remains and finished, blocked terrain, the map's
// edges, oxygens between two tiles and with every kind of target already.
// The later maps are wider than a word of the occupied bits, their objects
// in a band across the 64th or 128th column, so squares span two words.
TEST(OxygenScan, MatchesTheRingByRingScan)
{
    std::mt19937 rng(5150u);
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    int electronTargets = 0, buildingTargets = 0, none = 0, acrossWords = 0;
    for (int map = 0; map < 120; ++map) {
        const bool wide = map >= 80;
        const int w = wide ? roll(66, 140) : roll(4, 20), h = roll(4, 20);
        const int seam = wide && w > 130 && roll(0, 1) ? 128 : 64;
        const int bandLeft = wide ? seam - 8 : 0, bandRight = wide ? std::min(seam + 7, w - 1) : w - 1;
        const int band = bandRight - bandLeft + 1;
        std::vector<test::Cell> walls;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (roll(0, 9) == 0)
                    walls.push_back({x, y, "7"});
        test::Board board(test::LevelText(w, h, walls));
        Level& level = board.GetLevel();
        std::vector<Object*> objects;
        std::vector<Character::Oxygen*> oxygens;
        for (int i = roll(2, band * h / 5 + 2); i > 0; --i) {
            Coordinates at{roll(bandLeft, bandRight), roll(0, h - 1)};
            Object* o = nullptr;
            switch (roll(0, 3)) {
            case 0: o = new Character::Electron(at); break;
            case 1: {
                auto* oxygen = new Character::Oxygen(at);
                oxygens.push_back(oxygen);
                o = oxygen;
                break;
            }
            default:
                o = new Building::Building(Building::Building::TRACK, at,
                                           CoordinatesSize{roll(1, 3), roll(1, 3)}, "track2", 100);
            }
            board.Add(o);
            objects.push_back(o);
            if (o->type == Object::CHARACTER && roll(0, 3) == 0 && at.x + 1 < w) {
                o->position.x += roll(1, 31); // between two tiles, holding both
                level.SetObject({at.x + 1, at.y}, o);
            }
            if (roll(0, 5) == 0)
                o->SetLife(roll(-1, 0), false);
        }
        for (Character::Oxygen* oxygen : oxygens) {
            if (oxygen->life <= 0)
                continue;
            for (int kind = 0; kind < 3; ++kind) {
                // No target, a building, or a unit (no scan then).
                oxygen->attackTarget = nullptr;
                if (kind > 0) {
                    Object* o = objects[size_t(roll(0, int(objects.size()) - 1))];
                    if (o != oxygen && (o->type == Object::BUILDING) == (kind == 1))
                        oxygen->attackTarget = o;
                }
                Object* const before = oxygen->attackTarget;
                test::ReferenceOxygenScan(*oxygen);
                Object* const expected = oxygen->attackTarget;
                oxygen->attackTarget = before;
                // Update(0) scans, then the unit's own update, which plans
                // toward the target and may drop it: plan the expected one too.
                oxygen->Update(0);
                Object* const fast = oxygen->attackTarget;
                oxygen->attackTarget = expected;
                oxygen->Character::Character::Update(0);
                ASSERT_EQ(fast, oxygen->attackTarget)
                    << "map " << map << ": oxygen at pixel " << oxygen->position.x << "," << oxygen->position.y;
                const int x = oxygen->Tile().x;
                acrossWords += wide && (x - oxygen->searchRadius) / 64 != (x + oxygen->searchRadius - 1) / 64 &&
                               expected && expected != before;
                electronTargets += expected && expected->type == Object::CHARACTER && expected != before;
                buildingTargets += expected && expected->type == Object::BUILDING && expected != before;
                none += !expected;
                oxygen->attackTarget = nullptr;
                oxygen->path.clear();
            }
        }
    }
    EXPECT_GE(electronTargets, 50);
    EXPECT_GE(buildingTargets, 50);
    EXPECT_GE(none, 15);
    EXPECT_GE(acrossWords, 30);
}
