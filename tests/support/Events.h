#pragma once
// Input as SDL delivers it: events built field by field, put on SDL's real
// queue, and the keyboard state that the game reads for held keys.

#include "frame/Types.h"

#include <SDL.h>
#include <vector>

class Button;

namespace test {

SDL_Event Event(Uint8 type);
// SDL_KEYDOWN or SDL_KEYUP of the key.
SDL_Event KeyEvent(Uint8 type, SDLKey key);
inline SDL_Event KeyDown(SDLKey key) { return KeyEvent(SDL_KEYDOWN, key); }
// SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP; by default in the middle of the window.
SDL_Event ButtonEvent(Uint8 type, Uint8 button, int x = 400, int y = 300);
SDL_Event MotionEvent(int x, int y);

// On SDL's queue; a full queue fails the test.
void Push(SDL_Event event);
void PushMotion(int x, int y);
void PushPress(int x, int y, Uint8 button);
// The pointer moves to a window pixel and the button is pressed there; with
// release, let go again, all seen by one pass of polling.
void PushClick(int x, int y, Uint8 button = SDL_BUTTON_LEFT, bool release = false);
// A click on the middle of a HUD button, where the window shows it.
void PushClickOn(const Button& button, Uint8 mouseButton = SDL_BUTTON_LEFT);
// A click on the middle of a map tile as the window shows it with camera.
void PushClickTile(Coordinates tile, Position camera, Uint8 button = SDL_BUTTON_LEFT);
// A key pressed; with release, let go again.
void PushKey(SDLKey key, bool release = false);
// A key pressed with modifiers held (KMOD_LCTRL, ...), as its event reports them.
void PushKeyWith(SDLKey key, SDLMod mod);
// The left button pressed at one window pixel, the pointer moved to another
// in a few steps and the button released there.
void PushDrag(int x0, int y0, int x1, int y1);
// The window minimised (lost), or shown again.
void PushIconified(bool iconified);

// What is waiting in the queue, left in place.
std::vector<SDL_Event> QueuedEvents();
void DrainEvents();

// The key's entry in the keyboard state, as SDL keeps it for a held key.
void SetKey(SDLKey key, bool held);
void ReleaseArrowKeys();

} // namespace test
