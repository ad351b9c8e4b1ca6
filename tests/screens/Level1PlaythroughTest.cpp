// Scripted players on the shipped level, from the intro to the end screen.
// They run headless in simulated time and act only through input events put
// on SDL's queue, dispatched the way the main loop does. They read the level
// to decide where to click, as a player reads the screen.
#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "play/Game.h"
#include "screens/GameIntro.h"
#include "screens/GameOver.h"
#include "screens/Intro.h"
#include "screens/Menu.h"
#include "sprites/SpriteInfo.h"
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

constexpr uint32_t FRAME_MS = 16;
constexpr uint32_t TIME_LIMIT_MS = 40u * 60u * 1000u; // far beyond any sensible game

uint32_t simulatedNow = 0;
uint32_t SimulatedTicks() { return simulatedNow; }
void SimulatedDelay(uint32_t ms) { simulatedNow += ms; }

using Unit = Character::Character;

Game* CurrentGame() { return dynamic_cast<Game*>(currentState); }

Coordinates TileOf(const Object* o) { return {o->position.x / TILE_SIZE, o->position.y / TILE_SIZE}; }

int Distance2(Coordinates a, Coordinates b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

bool IsUnit(const Object* o, Unit::Type kind)
{
    return o->type == Object::CHARACTER && o->life > 0 &&
           static_cast<const Unit*>(o)->characterType == kind;
}

bool IsBuilding(const Object* o, Building::Building::Type kind)
{
    return o && o->type == Object::BUILDING && o->life > 0 &&
           static_cast<const Building::Building*>(o)->buildingType == kind;
}

// The keyboard, the mouse and the clock of a player in front of the window.
class Player {
public:
    // One pass of the main loop: every queued event to the screen (dropped
    // during a fade-out), then one frame of time, then the fade bookkeeping.
    void Frame()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (currentState && !transition)
                currentState->Update(event);
        }
        simulatedNow += FRAME_MS;
        if (currentState && !transition)
            currentState->Update(FRAME_MS);
        if (transition) {
            if (simulatedNow - transitionTimer >= 1000) {
                transition = false;
                transitionTimer = simulatedNow;
            }
        } else if (currentState && ++frames % 16 == 0) {
            currentState->Draw(screen); // the real pictures, a few times a second
        }
    }

    void Wait(uint32_t ms)
    {
        for (uint32_t waited = 0; waited < ms; waited += FRAME_MS)
            Frame();
    }

    void WaitForFades()
    {
        while (transition || simulatedNow - transitionTimer < 1000)
            Frame();
    }

    void Press(SDLKey key)
    {
        Push(KeyEvent(SDL_KEYDOWN, key));
        Push(KeyEvent(SDL_KEYUP, key));
        Frame();
    }

    // Motion first, then the press and the release, all seen in one pass of
    // polling, so the screen acts on the spot the pointer has just reached.
    void Click(Uint8 button, int x, int y)
    {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<Uint16>(x);
        motion.motion.y = static_cast<Uint16>(y);
        Push(motion);
        Push(ButtonEvent(SDL_MOUSEBUTTONDOWN, button, x, y));
        Push(ButtonEvent(SDL_MOUSEBUTTONUP, button, x, y));
        Frame();
    }

    // Holds the arrow keys as SDL does for a key held down: the key event on
    // the queue and the key's entry in the keyboard state that the game reads.
    void Hold(SDLKey key, bool down)
    {
        Uint8* keys = SDL_GetKeyState(nullptr);
        if ((keys[key] != 0) == down)
            return;
        keys[key] = down ? 1 : 0;
        Push(KeyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, key));
    }

    void ReleaseArrows()
    {
        for (SDLKey key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN})
            Hold(key, false);
    }

    uint32_t frames = 0;

private:
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0) << "event queue full"; }
    static SDL_Event KeyEvent(Uint8 type, SDLKey key)
    {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        return e;
    }
    static SDL_Event ButtonEvent(Uint8 type, Uint8 button, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
        return e;
    }
};

// What a player does on the playing screen: look at a spot of the map,
// select, give orders, use the HUD.
class Commander {
public:
    explicit Commander(Player& player) : player(player) {}

    // Scrolls with the arrow keys until the tile lies well inside the view.
    bool Show(Coordinates tile)
    {
        for (int guard = 0; guard < 1000; ++guard) {
            Game* g = CurrentGame();
            if (!g)
                return false;
            const int viewW = g->mapView->w, viewH = g->mapView->h;
            const int maxX = std::max(0, int(g->level->width) * TILE_SIZE - viewW);
            const int maxY = std::max(0, int(g->level->height) * TILE_SIZE - viewH);
            const int margin = 2 * TILE_SIZE;
            const int wx = tile.x * TILE_SIZE + 16 - g->camera.x;
            const int wy = tile.y * TILE_SIZE + 16 - g->camera.y;
            const bool left = wx < margin && g->camera.x > 0;
            const bool right = wx > viewW - margin && g->camera.x < maxX;
            const bool up = wy < margin && g->camera.y > 0;
            const bool down = wy > viewH - margin && g->camera.y < maxY;
            player.Hold(SDLK_LEFT, left);
            player.Hold(SDLK_RIGHT, right);
            player.Hold(SDLK_UP, up);
            player.Hold(SDLK_DOWN, down);
            if (!left && !right && !up && !down)
                return true;
            player.Frame();
        }
        return false;
    }

    bool ClickTile(Uint8 button, Coordinates tile)
    {
        player.ReleaseArrows();
        if (!Show(tile))
            return false;
        Game* g = CurrentGame();
        player.Click(button, tile.x * TILE_SIZE + 16 - g->camera.x, tile.y * TILE_SIZE + 16 - g->camera.y);
        return CurrentGame() != nullptr;
    }

    void ClickHud(const Button& button)
    {
        Game* g = CurrentGame();
        player.Click(SDL_BUTTON_LEFT, g->mapView->w + button.position.x + int(button.size.w) / 2,
                     button.position.y + int(button.size.h) / 2);
    }

    bool Select(Object* o)
    {
        Game* g = CurrentGame();
        if (!g || o->life <= 0)
            return false;
        if (g->selected == o)
            return true;
        if (g->buildMode != Game::BUILD_NONE)
            player.Click(SDL_BUTTON_RIGHT, 10, 10);
        // The unit may step on while the view scrolls: look again once it is in view.
        for (int attempt = 0; attempt < 3 && CurrentGame(); ++attempt) {
            ClickTile(SDL_BUTTON_LEFT, TileOf(o));
            if (CurrentGame() && CurrentGame()->selected == o)
                return true;
        }
        return false;
    }

    void Mode(int32_t command)
    {
        Game* g = CurrentGame();
        if (!g || g->commandMode == command)
            return;
        player.Press(command == Game::COMMAND_ATTACK ? SDLK_a
                     : command == Game::COMMAND_GATHER ? SDLK_g
                                                       : SDLK_m);
    }

    // Select the unit, choose the command and right-click the tile.
    bool Order(Unit* unit, int32_t command, Coordinates tile)
    {
        if (!Select(unit))
            return false;
        Mode(command);
        if (!CurrentGame())
            return false;
        ++orders;
        player.Wait(paceMs); // finding the spot on the map
        if (!ClickTile(SDL_BUTTON_RIGHT, tile))
            return false;
        return command == Game::COMMAND_ATTACK   ? unit->attackTarget != nullptr
               : command == Game::COMMAND_GATHER ? unit->gatherTarget != nullptr
                                                 : true;
    }

    // Select the unit, choose attack or gather and right-click the target
    // where it stands once the pointer gets there: a unit may step on while
    // the player aims, and a click beside it would be a move order.
    bool Order(Unit* unit, int32_t command, Object* target)
    {
        if (!Select(unit))
            return false;
        Mode(command);
        if (!CurrentGame())
            return false;
        ++orders;
        player.Wait(paceMs);
        for (int attempt = 0; attempt < 3 && CurrentGame() && target->life > 0; ++attempt) {
            if (!ClickTile(SDL_BUTTON_RIGHT, TileOf(target)))
                return false;
            if ((command == Game::COMMAND_ATTACK ? unit->attackTarget : unit->gatherTarget) == target)
                return true;
        }
        return false;
    }

    // Switches the build mode on with its HUD button, left-clicks the tile and
    // ends the mode with a right click. True when the building stands there.
    bool Build(int32_t mode, Coordinates tile, Building::Building::Type kind)
    {
        player.Wait(2 * paceMs); // the button, then the spot
        Game* g = CurrentGame();
        if (!g)
            return false;
        Button& button = mode == Game::BUILD_TRACK   ? g->trackButton
                         : mode == Game::BUILD_POWER ? g->powerButton
                                                     : g->groundButton;
        if (g->buildMode != mode)
            ClickHud(button);
        if (!CurrentGame() || CurrentGame()->buildMode != mode)
            return false;
        ClickTile(SDL_BUTTON_LEFT, tile);
        if (!CurrentGame())
            return false;
        player.Click(SDL_BUTTON_RIGHT, 10, 10); // ends the build mode
        g = CurrentGame();
        return g && IsBuilding(g->level->GetObject(tile), kind);
    }

    bool BuildElectron(Object* mcu)
    {
        player.Wait(paceMs);
        if (!Select(mcu))
            return false;
        Game* g = CurrentGame();
        if (!g->electronButton.enabled)
            return false;
        const int before = g->level->electronCount;
        ClickHud(g->electronButton);
        player.Frame(); // the electron is built by the next update
        g = CurrentGame();
        return g && CountUnits(g, Unit::ELECTRON) > before;
    }

    static std::vector<Unit*> Units(Game* g, Unit::Type kind)
    {
        std::vector<Unit*> units;
        for (Object* o : g->level->objects)
            if (IsUnit(o, kind))
                units.push_back(static_cast<Unit*>(o));
        return units;
    }
    static int CountUnits(Game* g, Unit::Type kind) { return int(Units(g, kind).size()); }

    static Object* Nearest(const std::vector<Unit*>& candidates, Coordinates from)
    {
        Object* best = nullptr;
        for (Unit* u : candidates)
            if (!best || Distance2(TileOf(u), from) < Distance2(TileOf(best), from))
                best = u;
        return best;
    }

    int orders = 0;
    // Time a person takes to aim each order; a building takes twice as long.
    uint32_t paceMs = 0;

private:
    Player& player;
};

// Runs the program's screens from the intro to the first frame of play, the
// way a player does: Escape, a click on Play, a key.
class Level1Playthrough : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previousDir = cwd;
        ASSERT_EQ(chdir(TARVELIN_SOURCE_DIR), 0) << "cannot enter " << TARVELIN_SOURCE_DIR;
        SDL_Event stale;
        while (SDL_PollEvent(&stale)) {
        }
        simulatedNow = 0;
        transitionTimer = 0;
        transition = false;
        Menu::musicFromIntro = true;
        SetFrameClock({SimulatedTicks, SimulatedDelay});
    }

    void TearDown() override
    {
        player.ReleaseArrows();
        SetState(nullptr, true);
        transition = false;
        transitionTimer = 0;
        SDL_Event stale;
        while (SDL_PollEvent(&stale)) {
        }
        ResetFrameClock();
        ReleaseAudio();
        SpriteInfo::Clear();
        Menu::musicFromIntro = true;
        if (chdir(previousDir.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << previousDir;
    }

    void StartGame()
    {
        SetState(new Intro(), false);
        player.Wait(500);
        player.Press(SDLK_ESCAPE);
        ASSERT_NE(dynamic_cast<Menu*>(currentState), nullptr);
        player.WaitForFades();
        auto* menu = static_cast<Menu*>(currentState);
        ASSERT_NE(menu->playImage, nullptr);
        player.Click(SDL_BUTTON_LEFT, menu->playPosition.x + menu->playImage->w / 2,
                     menu->playPosition.y + menu->playImage->h / 2);
        ASSERT_NE(dynamic_cast<GameIntro*>(currentState), nullptr);
        player.WaitForFades();
        player.Wait(2000);
        player.Press(SDLK_SPACE);
        ASSERT_NE(CurrentGame(), nullptr);
        while (transition)
            player.Frame();
        gameStart = simulatedNow;
    }

    // Runs think every quarter of a second until the game is over.
    template <typename Think>
    void PlayUntilTheEnd(Think think)
    {
        uint32_t nextThought = simulatedNow;
        while (CurrentGame() && simulatedNow - gameStart < TIME_LIMIT_MS) {
            if (simulatedNow >= nextThought) {
                think(CurrentGame());
                nextThought = simulatedNow + 250;
            }
            if (CurrentGame())
                player.Frame();
        }
        player.ReleaseArrows();
        gameTime = simulatedNow - gameStart;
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
    std::string previousDir;
};

bool ShowsPicture(const char* name)
{
    auto* over = dynamic_cast<GameOver*>(currentState);
    if (!over || !over->image)
        return false;
    // The end screen's picture must be the one of this outcome, pixel for pixel.
    SDL_Surface* expected = LoadIMG(name);
    bool same = expected && expected->w == over->image->w && expected->h == over->image->h;
    for (int y = 0; same && y < expected->h; y += 7)
        for (int x = 0; same && x < expected->w; x += 7)
            same = test::PixelAt(expected, x, y) == test::PixelAt(over->image, x, y);
    SDL_FreeSurface(expected);
    return same;
}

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

        Game* g = CurrentGame();
        Object* mcu = nullptr;
        std::vector<Object*> mines;
        for (Object* o : g->level->objects) {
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
            ASSERT_TRUE(g->level->IsCoordinatesValid(c) && g->level->terrain[g->level->Index(c)] == 0)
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
        const int startOxygens = Commander::CountUnits(g, Unit::OXYGEN);

        PlayUntilTheEnd([&](Game* g) {
            Level* level = g->level;
            if (!firstKillAt && Commander::CountUnits(g, Unit::OXYGEN) < startOxygens)
                firstKillAt = simulatedNow - gameStart;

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
                    wiredAt = simulatedNow - gameStart;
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
        EXPECT_TRUE(ShowsPicture("gameover_win.png")) << "the end screen is not the victory";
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
    EXPECT_TRUE(ShowsPicture("gameover_lose.png")) << "the end screen is not the defeat";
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
    EXPECT_TRUE(ShowsPicture("gameover_lose.png")) << "the starting electrons alone won the level";
}

} // namespace
