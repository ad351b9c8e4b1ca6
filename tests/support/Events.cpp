/*
 * Makes SDL events for the tests and puts them in SDL's queue, where the main loop finds them like
 * real input. The builders return an event to pass straight to a screen, and the Push functions
 * queue one or a whole gesture in the order a user would cause it. SetKey changes the held keys
 * instead, which SDL keeps apart from the queue.
 */
#include "support/Events.h"

#include "play/Button.h"

#include <gtest/gtest.h>

namespace test {

SDL_Event Event(Uint8 type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event KeyEvent(Uint8 type, SDLKey key)
{
    SDL_Event e = Event(type);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = KMOD_NONE;
    return e;
}

// Coordinates are narrowed to 16 unsigned bits, so a negative one wraps: -4 becomes 65532.
SDL_Event ButtonEvent(Uint8 type, Uint8 button, int x, int y)
{
    SDL_Event e = Event(type);
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event MotionEvent(int x, int y)
{
    SDL_Event e = Event(SDL_MOUSEMOTION);
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    return e;
}

// A full queue fails the test but does not stop it.
void Push(SDL_Event event) { EXPECT_EQ(SDL_PushEvent(&event), 0) << "event queue full"; }

void PushMotion(int x, int y) { Push(MotionEvent(x, y)); }

void PushPress(int x, int y, Uint8 button) { Push(ButtonEvent(SDL_MOUSEBUTTONDOWN, button, x, y)); }

// The motion goes first, so that code which follows the pointer knows the place before the press
// arrives.
void PushClick(int x, int y, Uint8 button, bool release)
{
    PushMotion(x, y);
    PushPress(x, y, button);
    if (release)
        Push(ButtonEvent(SDL_MOUSEBUTTONUP, button, x, y));
}

// Aims 20 pixels in from the button's top left corner, so the button must be larger than that both
// ways.
void PushClickOn(const Button& button, Uint8 mouseButton)
{
    PushClick(button.offset.x + button.position.x + 20, button.offset.y + button.position.y + 20, mouseButton);
}

// Turns a tile into window coordinates. The tile must be in view: tile 0 with the camera at x = 20
// gives 16 - 20 = -4, which wraps.
void PushClickTile(Coordinates tile, Position camera, Uint8 button)
{
    PushClick(tile.x * TILE_SIZE + 16 - camera.x, tile.y * TILE_SIZE + 16 - camera.y, button);
}

void PushKey(SDLKey key, bool release)
{
    Push(KeyEvent(SDL_KEYDOWN, key));
    if (release)
        Push(KeyEvent(SDL_KEYUP, key));
}

void PushKeyWith(SDLKey key, SDLMod mod)
{
    SDL_Event e = KeyEvent(SDL_KEYDOWN, key);
    e.key.keysym.mod = mod;
    Push(e);
}

void PushDrag(int x0, int y0, int x1, int y1)
{
    PushMotion(x0, y0);
    PushPress(x0, y0, SDL_BUTTON_LEFT);
    constexpr int STEPS = 4;
    // Multiplying before dividing makes the last step land on the end point: from 0 to 10 the
    // pointer passes 2, 5, 7 and 10.
    for (int i = 1; i <= STEPS; ++i)
        PushMotion(x0 + (x1 - x0) * i / STEPS, y0 + (y1 - y0) * i / STEPS);
    Push(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x1, y1));
}

void PushIconified(bool iconified)
{
    SDL_Event e = Event(SDL_ACTIVEEVENT);
    e.active.gain = iconified ? 0 : 1;
    e.active.state = SDL_APPACTIVE;
    Push(e);
}

// Copies up to 64 waiting events and leaves them queued; an error from SDL gives an empty list.
std::vector<SDL_Event> QueuedEvents()
{
    SDL_PumpEvents();
    SDL_Event events[64];
    int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_ALLEVENTS);
    return std::vector<SDL_Event>(events, events + (n > 0 ? n : 0));
}

void DrainEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

// Writes into SDL's own key table, so the key reads as held with no event queued. It stays so
// until cleared, which ReleaseArrowKeys does for the arrows.
void SetKey(SDLKey key, bool held) { SDL_GetKeyState(nullptr)[key] = held ? 1 : 0; }

void ReleaseArrowKeys()
{
    for (SDLKey key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN})
        SetKey(key, false);
}

} // namespace test
