#pragma once
// Input events for the screen tests, built the way SDL delivers them.

#include <SDL.h>

namespace screens_test {

inline SDL_Event Event(Uint8 type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

inline SDL_Event KeyDown(SDLKey key)
{
    SDL_Event e = Event(SDL_KEYDOWN);
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

inline SDL_Event Mouse(Uint8 type, Uint8 button, Uint16 x, Uint16 y)
{
    SDL_Event e = Event(type);
    e.button.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// A mouse button event in the middle of the window.
inline SDL_Event ButtonEvent(Uint8 type, Uint8 button) { return Mouse(type, button, 400, 300); }

} // namespace screens_test
