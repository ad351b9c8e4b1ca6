#include "frame/Platform.h"

#include <cstdio>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// From Platform.js.
extern "C" int tarvelin_surface_alpha(const SDL_Surface* surface);
extern "C" int tarvelin_flips();

Blending SurfaceBlending(const SDL_Surface* surface)
{
    Blending b;
    b.flags = surface->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY);
    b.alpha = static_cast<Uint8>(tarvelin_surface_alpha(surface));
    return b; // colour keys are not drawn in the browser, so none is set
}

bool KeyHeld(int key)
{
    // The browser's SDL has no SDL_GetKeyState; its keyboard state is kept
    // by the same key codes its events carry, in 64 K entries.
    if (key < 0 || key >= 0x10000)
        return false;
    return SDL_GetKeyboardState(nullptr)[key] != 0;
}

bool PixelsAreMemory() { return false; }

void WaitBriefly(uint32_t) {}

namespace {

struct BrowserLoop {
    bool (*pass)(uint32_t&);
    uint32_t lastFrame;
};

void Finish()
{
    emscripten_cancel_main_loop();
    printf("Game closed~!\n");
    fflush(stdout);
    EM_ASM(if (Module['onGameClosed']) Module['onGameClosed']());
}

// A page that keeps Module.frameTimes gets the time of each pass that drew.
void BrowserPass(void* arg)
{
    BrowserLoop* loop = static_cast<BrowserLoop*>(arg);
    const double start = emscripten_get_now();
    const int flips = tarvelin_flips();
    try {
        const bool more = loop->pass(loop->lastFrame);
        if (tarvelin_flips() != flips)
            EM_ASM(
                {
                    if (Module['frameTimes'])
                        Module['frameTimes'].push($0);
                },
                emscripten_get_now() - start);
        if (!more)
            Finish();
    } catch (std::string& error) {
        printf("Exception: %s\n", error.c_str());
        Finish();
    } catch (const char* error) {
        printf("Exception: %s\n", error);
        Finish();
    }
}

} // namespace

void RunLoop(bool (*pass)(uint32_t&), uint32_t firstFrame)
{
    static BrowserLoop loop;
    loop = {pass, firstFrame};
    // 0: at the browser's own frame rate; true: this call does not return.
    emscripten_set_main_loop_arg(BrowserPass, &loop, 0, 1);
}

#else

Blending SurfaceBlending(const SDL_Surface* surface)
{
    Blending b;
    b.flags = surface->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY);
    b.alpha = surface->format->alpha;
    b.colorkey = surface->format->colorkey;
    return b;
}

bool KeyHeld(int key)
{
    if (key < 0 || key >= SDLK_LAST)
        return false;
    return SDL_GetKeyState(nullptr)[key] != 0;
}

bool PixelsAreMemory() { return true; }

void WaitBriefly(uint32_t ms) { SDL_Delay(ms); }

void RunLoop(bool (*pass)(uint32_t&), uint32_t firstFrame)
{
    uint32_t lastFrame = firstFrame;
    while (pass(lastFrame)) {
    }
}

#endif

SDL_Rect ClipRect(const SDL_Surface* surface)
{
    SDL_Rect r;
    SDL_GetClipRect(const_cast<SDL_Surface*>(surface), &r);
    return r;
}
