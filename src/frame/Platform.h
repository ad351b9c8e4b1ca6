#pragma once
// What differs between SDL 1.2 on the desktop and emscripten's SDL in the
// browser, in one place. On the desktop each of these is the plain SDL read
// or call. In the browser a surface is a canvas: the C structure does not
// carry its alpha or colour key, an off-screen surface's pixels are not read
// back after a blit (Platform.js), the held keys are kept by another index,
// and the page, not a loop of ours, asks for each frame.

#include <SDL.h>
#include <cstdint>

// How a blit from the surface blends now: its SDL_SRCALPHA and
// SDL_SRCCOLORKEY flags, its alpha and its colour key.
struct Blending {
    Uint32 flags = 0;
    Uint8 alpha = 0;
    Uint32 colorkey = 0;
};
Blending SurfaceBlending(const SDL_Surface* surface);

// The rectangle that blits and fills onto the surface are clipped to.
SDL_Rect ClipRect(const SDL_Surface* surface);

// Whether the key is held down now.
bool KeyHeld(int key);

// Whether the game may copy rows of pixels between surfaces itself; where it
// may not, such copies go through SDL_BlitSurface.
bool PixelsAreMemory();

// Waits between two passes of the loop (the browser waits for us).
void WaitBriefly(uint32_t ms);

// Runs pass until it returns false: on the desktop in a loop of ours, in the
// browser once per animation frame, never returning. An exception that leaves
// a pass is reported as the desktop reports it, and ends the run there.
void RunLoop(bool (*pass)(uint32_t& lastFrame), uint32_t firstFrame);
