// Scripted players on the shipped level, from the intro to the end screen.
// They run headless in simulated time and act only through input events put
// on SDL's queue, which the main loop's own pass hands out. They read the level
// to decide where to click, as a player reads the screen.
#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "play/Game.h"
#include "scenarios/PlayHarness.h"
#include "screens/GameIntro.h"
#include "screens/GameOver.h"
#include "screens/Intro.h"
#include "screens/Menu.h"
#include "sprites/SpriteInfo.h"
#include "support/Frame.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t TIME_LIMIT_MS = 40u * 60u * 1000u; // far beyond any sensible game

using namespace scenario;

// Runs the program's screens from the intro to the first frame of play, the
// way a player does: Escape, a click on Play, a key.
class Level1Playthrough : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetFrame();
        Menu::musicFromIntro = true;
    }

    void TearDown() override
    {
        test::ResetFrame();
        Menu::musicFromIntro = true;
    }

    void StartGame()
    {
        StartFromTheIntro(player);
        gameStart = player.Now();
    }

    // Runs think every quarter of a second until the game is over.
    template <typename Think>
    void PlayUntilTheEnd(Think think)
    {
        uint32_t nextThought = player.Now();
        while (CurrentGame() && player.Now() - gameStart < TIME_LIMIT_MS) {
            if (player.Now() >= nextThought) {
                think(CurrentGame());
                nextThought = player.Now() + 250;
            }
            if (CurrentGame())
                player.Frame();
        }
        player.ReleaseArrows();
        gameTime = player.Now() - gameStart;
    }

    std::string Report(const char* what) const
    {
        char line[200];
        std::snprintf(line, sizeof line, "%s in %u.%03u s of simulated play (%u min %u s), %d orders",
                      what, gameTime / 1000, gameTime % 1000, gameTime / 60000, gameTime / 1000 % 60,
                      commander.orders);
        return line;
    }

    static std::string Situation()
    {
        Game* g = CurrentGame();
        if (!g)
            return "no game";
        std::string s = "copper " + std::to_string(g->copper) + ", electrons " +
                        std::to_string(Commander::CountUnits(g, Unit::ELECTRON)) + ", oxygens";
        for (Unit* o : Commander::Units(g, Unit::OXYGEN))
            s += " (" + std::to_string(TileOf(o).x) + "," + std::to_string(TileOf(o).y) + ")";
        return s;
    }

    Player player;
    Commander commander{player};
    uint32_t gameStart = 0;
    uint32_t gameTime = 0;
    test::InSourceTree source;
};

// What a player who has read the game intro does: gather at the nearest mine
// that no oxygen guards, wire the MCU to a power station below it and, by a
// run of tracks along its top, to a ground at its upper left, build
// electrons, keep three of them gathering and send the rest as one group
// against the oxygen nearest home, one oxygen at a time.
class Level1Strategy : public Level1Playthrough {
protected:
    static constexpr size_t GATHERERS = 3;
    static constexpr size_t ARMY = 5; // the group that sets out

    void PlayToWin()
    {
        StartGame();
        ASSERT_FALSE(HasFatalFailure());

        Game* atStart = CurrentGame();
        Object* mcu = nullptr;
        std::vector<Object*> mines;
        for (Object* o : atStart->level->objects) {
            if (IsBuilding(o, Building::Building::MCU))
                mcu = o;
            if (IsBuilding(o, Building::Building::MINE))
                mines.push_back(o);
        }
        ASSERT_NE(mcu, nullptr) << "level1 has no MCU";
        ASSERT_FALSE(mines.empty()) << "level1 has no mine";
        const Coordinates m = TileOf(mcu);

        // Capacitors flank the MCU: the power network leaves from below it,
        // the grounded one along its top to the corner and down.
        const Coordinates powerTrack{m.x, m.y + 2}, powerTile{m.x, m.y + 3};
        const std::vector<Coordinates> groundTracks{{m.x, m.y - 1}, {m.x - 1, m.y - 1}, {m.x - 2, m.y - 1}};
        const Coordinates groundTile{m.x - 2, m.y};
        const Coordinates aside{m.x - 2, m.y + 4}; // where new electrons clear the ring
        std::vector<Coordinates> needed = groundTracks;
        needed.insert(needed.end(), {groundTile, powerTrack, powerTile, Coordinates{m.x, m.y + 4}, aside});
        for (Coordinates c : needed)
            ASSERT_TRUE(atStart->level->IsCoordinatesValid(c) && atStart->level->Terrain()[atStart->level->Index(c)] == 0)
                << "the script's wiring needs open ground at (" << c.x << "," << c.y << ")";

        // The nearest mine to the MCU with no oxygen close to it.
        auto freeMine = [&](Game* g) -> Object* {
            Object* best = nullptr;
            auto oxygens = Commander::Units(g, Unit::OXYGEN);
            for (Object* mine : mines) {
                bool guarded = std::any_of(oxygens.begin(), oxygens.end(), [&](Unit* o) {
                    return Distance2(TileOf(o), TileOf(mine)) <= 36;
                });
                if (!guarded && (!best || Distance2(TileOf(mine), m) < Distance2(TileOf(best), m)))
                    best = mine;
            }
            return best;
        };

        std::set<Unit*> known, gatherers;
        bool attacking = false;
        const int startOxygens = Commander::CountUnits(atStart, Unit::OXYGEN);

        PlayUntilTheEnd([&](Game* g) {
            Level* level = g->GetLevel();
            if (!firstKillAt && Commander::CountUnits(g, Unit::OXYGEN) < startOxygens)
                firstKillAt = player.Now() - gameStart;

            // Wiring, the cheaper side first, then electrons.
            auto* b = static_cast<Building::Building*>(mcu);
            if (!IsBuilding(level->GetObject(groundTile), Building::Building::GROUND)) {
                const uint32_t cost = uint32_t(groundTracks.size()) * Game::buildCosts[Game::BUILD_TRACK] +
                                      Game::buildCosts[Game::BUILD_GROUND];
                if (g->copper >= cost) {
                    for (Coordinates c : groundTracks)
                        if (CurrentGame() && !IsBuilding(CurrentGame()->level->GetObject(c), Building::Building::TRACK))
                            commander.Build(Game::BUILD_TRACK, c, Building::Building::TRACK);
                    if (CurrentGame())
                        commander.Build(Game::BUILD_GROUND, groundTile, Building::Building::GROUND);
                }
            } else if (!IsBuilding(level->GetObject(powerTile), Building::Building::POWER)) {
                if (g->copper >= Game::buildCosts[Game::BUILD_TRACK] + Game::buildCosts[Game::BUILD_POWER]) {
                    if (!IsBuilding(level->GetObject(powerTrack), Building::Building::TRACK))
                        commander.Build(Game::BUILD_TRACK, powerTrack, Building::Building::TRACK);
                    if (CurrentGame())
                        commander.Build(Game::BUILD_POWER, powerTile, Building::Building::POWER);
                }
            } else if (b->powered && b->grounded) {
                if (!wiredAt)
                    wiredAt = player.Now() - gameStart;
                if (g->copper >= Game::buildCosts[Game::BUILD_ELECTRON] && commander.BuildElectron(mcu))
                    ++built;
            }
            g = CurrentGame();
            if (!g)
                return;

            // The first electrons gather; a gatherer that dies is replaced by
            // the next new one.
            auto electrons = Commander::Units(g, Unit::ELECTRON);
            for (auto it = gatherers.begin(); it != gatherers.end();)
                it = (*it)->life > 0 ? std::next(it) : gatherers.erase(it);
            for (Unit* e : electrons)
                if (known.insert(e).second && gatherers.size() < GATHERERS)
                    gatherers.insert(e);
            std::vector<Unit*> army;
            for (Unit* e : electrons) {
                if (!gatherers.count(e)) {
                    army.push_back(e);
                } else if (!e->gatherTarget && !e->attackTarget) {
                    if (Object* mine = freeMine(g))
                        commander.Order(e, Game::COMMAND_GATHER, mine);
                }
                if (!CurrentGame())
                    return;
            }
            if (army.size() >= ARMY)
                attacking = true;
            auto oxygens = Commander::Units(g, Unit::OXYGEN);
            if (oxygens.empty())
                return;
            Object* focus = Commander::Nearest(oxygens, m);
            for (Unit* e : army) {
                if (!CurrentGame())
                    return;
                bool idle = !e->attackTarget || e->attackTarget->life <= 0;
                if (attacking && idle)
                    commander.Order(e, Game::COMMAND_ATTACK, focus);
                else if (!attacking && idle && e->path.empty() && Distance2(TileOf(e), m) < 9)
                    commander.Order(e, Game::COMMAND_MOVE, aside);
            }
        });
    }

    void ExpectVictory()
    {
        const std::string report = Report("won");
        std::printf("[ playthrough ] %s; electrons built %d, MCU wired at %u s, first kill at %u s\n",
                    report.c_str(), built, wiredAt / 1000, firstKillAt / 1000);
        RecordProperty("simulated_ms", std::to_string(gameTime));
        ASSERT_NE(dynamic_cast<GameOver*>(currentState), nullptr)
            << "no end screen after " << TIME_LIMIT_MS / 60000 << " simulated minutes: " << Situation();
        EXPECT_TRUE(EndScreenShows("gameover_win.png")) << "the end screen is not the victory";
    }

    int built = 0;
    uint32_t wiredAt = 0, firstKillAt = 0;
};

TEST_F(Level1Strategy, AScriptedPlayerWinsTheShippedLevel)
{
    PlayToWin();
    ASSERT_FALSE(HasFatalFailure());
    ExpectVictory();
    // Even with no time lost between orders the level takes a while.
    EXPECT_GE(gameTime, 90u * 1000u) << "the level is won too easily";
}

// The same player at a person's pace: a second to aim each order, two for
// each building. The level is meant to take such a player 5 to 15 minutes.
TEST_F(Level1Strategy, AHumanPacedPlayerWinsTheShippedLevelInFiveToFifteenMinutes)
{
    commander.paceMs = 1000;
    PlayToWin();
    ASSERT_FALSE(HasFatalFailure());
    ExpectVictory();
    EXPECT_GE(gameTime, 5u * 60u * 1000u) << "the level is won too quickly";
    EXPECT_LE(gameTime, 15u * 60u * 1000u) << "the level takes too long";
}

// Move orders only: every electron walks to the nearest oxygen and never
// fights back.
TEST_F(Level1Playthrough, AScriptThatNeverAttacksLosesTheShippedLevel)
{
    StartGame();
    ASSERT_FALSE(HasFatalFailure());
    PlayUntilTheEnd([&](Game* g) {
        auto oxygens = Commander::Units(g, Unit::OXYGEN);
        if (oxygens.empty())
            return;
        for (Unit* e : Commander::Units(g, Unit::ELECTRON)) {
            if (!CurrentGame())
                return;
            EXPECT_EQ(e->attackTarget, nullptr) << "an electron attacked without being told to";
            if (e->path.empty())
                commander.Order(e, Game::COMMAND_MOVE, TileOf(Commander::Nearest(oxygens, TileOf(e))));
        }
    });

    std::printf("[ playthrough ] %s\n", Report("lost").c_str());
    RecordProperty("simulated_ms", std::to_string(gameTime));
    ASSERT_NE(dynamic_cast<GameOver*>(currentState), nullptr)
        << "no end screen after " << TIME_LIMIT_MS / 60000 << " simulated minutes: " << Situation();
    EXPECT_TRUE(EndScreenShows("gameover_lose.png")) << "the end screen is not the defeat";
}

// A rush: the starting electrons, nothing built, all attacking the oxygen
// nearest to them, one after the other. The level must not fall to that.
TEST_F(Level1Playthrough, ARushWithTheStartingElectronsLosesTheShippedLevel)
{
    StartGame();
    ASSERT_FALSE(HasFatalFailure());
    PlayUntilTheEnd([&](Game* g) {
        auto oxygens = Commander::Units(g, Unit::OXYGEN);
        auto electrons = Commander::Units(g, Unit::ELECTRON);
        if (oxygens.empty() || electrons.empty())
            return;
        Coordinates centre{0, 0};
        for (Unit* e : electrons) {
            centre.x += TileOf(e).x;
            centre.y += TileOf(e).y;
        }
        centre.x /= int(electrons.size());
        centre.y /= int(electrons.size());
        Object* focus = Commander::Nearest(oxygens, centre);
        for (Unit* e : electrons) {
            if (!CurrentGame())
                return;
            if (!e->attackTarget || e->attackTarget->life <= 0)
                commander.Order(e, Game::COMMAND_ATTACK, focus);
        }
    });

    std::printf("[ playthrough ] %s\n", Report("lost").c_str());
    RecordProperty("simulated_ms", std::to_string(gameTime));
    ASSERT_NE(dynamic_cast<GameOver*>(currentState), nullptr)
        << "no end screen after " << TIME_LIMIT_MS / 60000 << " simulated minutes: " << Situation();
    EXPECT_TRUE(EndScreenShows("gameover_lose.png")) << "the starting electrons alone won the level";
}

} // namespace
