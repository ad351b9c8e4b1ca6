#pragma once
// Scripted players for whole games: a Player with the keyboard, the mouse
// and the clock, and a Commander that does what a player does on the playing
// screen. They act only through input events on SDL's queue, and time passes
// by the main loop's own pass on simulated time.

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "play/Button.h"
#include "play/Game.h"
#include "frame/Surface.h"
#include "screens/GameIntro.h"
#include "screens/GameOver.h"
#include "screens/Intro.h"
#include "screens/Menu.h"
#include "support/Events.h"
#include "support/Frame.h"
#include "support/TestData.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace scenario {

constexpr uint32_t FRAME_MS = 16;

using Unit = Character::Character;

inline Game* CurrentGame() { return dynamic_cast<Game*>(currentState); }

inline Coordinates TileOf(const Object* o) { return {o->position.x / TILE_SIZE, o->position.y / TILE_SIZE}; }

inline int Distance2(Coordinates a, Coordinates b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

inline bool IsUnit(const Object* o, Unit::Type kind)
{
    return o->type == Object::CHARACTER && o->life > 0 &&
           static_cast<const Unit*>(o)->characterType == kind;
}

inline bool IsBuilding(const Object* o, Building::Building::Type kind)
{
    return o && o->type == Object::BUILDING && o->life > 0 &&
           static_cast<const Building::Building*>(o)->buildingType == kind;
}

// The keyboard, the mouse and the clock of a player in front of the window:
// input goes on SDL's queue, and time passes by frames of the main loop's
// own pass on simulated time. A watcher (the test's, not the player's) sees
// every frame.
class Player {
public:
    // One pass of the main loop over the queued events, then its next frame,
    // FRAME_MS later.
    void Frame()
    {
        loop.Frame(FRAME_MS);
        ++frames;
        if (watch)
            watch();
    }

    uint32_t Now() const { return loop.Now(); }

    void Wait(uint32_t ms)
    {
        for (uint32_t waited = 0; waited < ms; waited += FRAME_MS)
            Frame();
    }

    void WaitForFades()
    {
        while (transition || Now() - transitionTimer < 1000)
            Frame();
    }

    void Press(SDLKey key)
    {
        test::PushKey(key, true);
        Frame();
    }

    // Motion first, then the press and the release, all seen in one pass of
    // polling, so the screen acts on the spot the pointer has just reached.
    void Click(Uint8 button, int x, int y)
    {
        test::PushClick(x, y, button, true);
        Frame();
    }

    // The left button pressed at one window pixel, the pointer moved to
    // another with it held, a step each frame over ms, and let go there.
    void Drag(int x0, int y0, int x1, int y1, uint32_t ms)
    {
        test::PushClick(x0, y0, SDL_BUTTON_LEFT);
        Frame();
        const int steps = std::max(1, int(ms / FRAME_MS));
        for (int i = 1; i <= steps; ++i) {
            SDL_Event motion = test::MotionEvent(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            motion.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
            test::Push(motion);
            Frame();
        }
        test::Push(test::ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x1, y1));
        Frame();
    }

    // Holds the arrow keys as SDL does for a key held down: the key event on
    // the queue and the key's entry in the keyboard state that the game reads.
    void Hold(SDLKey key, bool down)
    {
        if ((SDL_GetKeyState(nullptr)[key] != 0) == down)
            return;
        test::SetKey(key, down);
        test::Push(test::KeyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, key));
    }

    void ReleaseArrows()
    {
        for (SDLKey key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN})
            Hold(key, false);
    }

    uint32_t frames = 0;
    std::function<void()> watch;

private:
    test::LoopDriver loop;
};

// True when the end screen is up and shows the picture name, pixel for pixel
// (every seventh one each way).
inline bool EndScreenShows(const char* name)
{
    auto* over = dynamic_cast<GameOver*>(currentState);
    if (!over || !over->image)
        return false;
    OwnedSurface expected(LoadIMG(name));
    bool same = expected && expected->w == over->image->w && expected->h == over->image->h;
    for (int y = 0; same && y < expected->h; y += 7)
        for (int x = 0; same && x < expected->w; x += 7)
            same = test::PixelAt(expected, x, y) == test::PixelAt(over->image, x, y);
    return same;
}

// The program's screens from the intro to the first frame of play, the way a
// player goes through them: Escape, a click on Play, a key.
inline void StartFromTheIntro(Player& player)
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
}

// What a player does on the playing screen: look at a spot of the map,
// select, give orders, use the HUD.
class Commander {
public:
    explicit Commander(Player& hands) : player(hands) {}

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

    // Selects the unit and chooses the command: the start of every order,
    // counted once the game still runs.
    bool BeginOrder(Unit* unit, int32_t command)
    {
        if (!Select(unit))
            return false;
        Mode(command);
        if (!CurrentGame())
            return false;
        ++orders;
        return true;
    }

    // Select the unit, choose the command and right-click the tile.
    bool Order(Unit* unit, int32_t command, Coordinates tile)
    {
        if (!BeginOrder(unit, command))
            return false;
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
        if (!BeginOrder(unit, command))
            return false;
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

} // namespace scenario
