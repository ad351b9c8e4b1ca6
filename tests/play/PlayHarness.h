#pragma once
// Driving the playing screen headless: input pushed onto SDL's real event
// queue and handed to the current screen exactly as the main loop does, frames
// in simulated time, and a fixture that makes a Game on an inline level current.

#include "frame/MainLoop.h"
#include "frame/State.h"
#include "play/Button.h"
#include "play/Game.h"
#include "support/TestData.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <initializer_list>
#include <vector>

namespace play {

// The main loop's polling pass: every queued event goes to whatever screen is
// current when it is polled; none while a fade-out runs.
inline void PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (currentState && !transition)
            currentState->Update(event);
    }
}

// One frame as the main loop runs it: the events, then the update.
inline void Frame(unsigned int elapsed)
{
    PumpEvents();
    if (currentState && !transition)
        currentState->Update(elapsed);
}

inline void DrainEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

// What is waiting in the queue, left in place.
inline std::vector<SDL_Event> QueuedEvents()
{
    SDL_PumpEvents();
    SDL_Event events[64];
    int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_ALLEVENTS);
    return std::vector<SDL_Event>(events, events + (n > 0 ? n : 0));
}

inline void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }

inline void PushMotion(int x, int y)
{
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    Push(e);
}

inline void PushPress(int x, int y, Uint8 button)
{
    SDL_Event e{};
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.state = SDL_PRESSED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    Push(e);
}

// The pointer moves to a window pixel and the button is pressed there.
inline void PushClick(int x, int y, Uint8 button = SDL_BUTTON_LEFT)
{
    PushMotion(x, y);
    PushPress(x, y, button);
}

inline void PushKey(SDLKey key)
{
    SDL_Event e{};
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = KMOD_NONE;
    Push(e);
}

// A click on the middle of a HUD button, where the window shows it.
inline void PushClickOn(const Button& b, Uint8 button = SDL_BUTTON_LEFT)
{
    PushClick(b.offset.x + b.position.x + 20, b.offset.y + b.position.y + 20, button);
}

// A click on the middle of a map tile as the window shows it with camera.
inline void PushClickTile(Coordinates t, Position camera, Uint8 button = SDL_BUTTON_LEFT)
{
    PushClick(t.x * TILE_SIZE + 16 - camera.x, t.y * TILE_SIZE + 16 - camera.y, button);
}

struct Cell {
    int x, y;
    const char* item; // an object code or a terrain number
};

// A level file of w x h open cells with the given items in their cells.
inline std::string LevelText(int w, int h, std::initializer_list<Cell> items)
{
    std::vector<std::string> cells(static_cast<size_t>(w * h), "0");
    for (const Cell& c : items)
        cells[static_cast<size_t>(c.x + c.y * w)] = c.item;
    std::ostringstream out;
    out << w << " " << h << "\n";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            out << cells[static_cast<size_t>(x + y * w)] << (x + 1 < w ? " " : "\n");
    }
    return out.str();
}

inline void SetKey(SDLKey key, bool held) { SDL_GetKeyState(nullptr)[key] = held ? 1 : 0; }

// data/<name>: seconds of WAV silence, long enough that every play of it is
// still running when a test counts the busy mixer channels.
inline void WriteLongSound(const test::TempDataDir& dir, const std::string& name, int seconds = 10)
{
    dir.WriteSound(name, 22050u * static_cast<uint32_t>(seconds));
}

// Sounds started and not yet finished.
inline int SoundsPlaying() { return Mix_Playing(-1); }

// A temporary data directory with the game's synthetic assets and a Game on
// an inline level made current through SetState, as the screen before play
// does. TearDown switches to no screen, which destroys whatever is current.
class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        DrainEvents();
        transition = false;
        for (SDLKey k : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN})
            SetKey(k, false);
    }

    void TearDown() override
    {
        Mix_HaltChannel(-1);
        for (SDLKey k : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN})
            SetKey(k, false);
        transition = false;
        SetState(nullptr, true);
        transition = false;
        DrainEvents();
    }

    // Writes the assets and the level, then builds the Game and makes it current.
    Game* Start(const std::string& level)
    {
        dir.WriteGameAssets(level);
        return StartWritten();
    }

    // Builds the Game on whatever data/ holds now.
    Game* StartWritten()
    {
        Game* g = new Game();
        SetState(g, true);
        return g;
    }

    test::TempDataDir dir;
};

} // namespace play
