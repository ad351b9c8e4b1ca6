#include "frame/MainLoop.h"

#include "frame/AudioDevice.h"
#include "frame/Platform.h"
#include "frame/State.h"

#include <cstdio>

SDL_Surface* screen = nullptr;
State* currentState = nullptr;
Game* game = nullptr;
bool transition = false;
uint32_t transitionTimer = 0;
SDL_Surface* transitionBuffer = nullptr;
SDL_Surface* transitionBackground = nullptr;

namespace {

uint32_t SdlTicks() { return SDL_GetTicks(); }
void SdlDelay(uint32_t ms) { WaitBriefly(ms); }

FrameClock frameClock = {SdlTicks, SdlDelay};
FrameObserver* observer = nullptr;

// Every switch gives the current screen a new serial; windowShows is the
// serial of the screen whose own picture, with no fade over it, is what the
// window shows (0: anything else).
uint64_t stateSerial = 0;
uint64_t windowShows = 0;

// The surface covers the window with plain copies of every byte.
bool CopiesOver(const SDL_Surface* source, const SDL_Surface* target)
{
    if (!source || !target || (source->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) != 0)
        return false;
    const SDL_PixelFormat *f = source->format, *g = target->format;
    return source->w >= target->w && source->h >= target->h && f->BitsPerPixel == g->BitsPerPixel &&
           f->Rmask == g->Rmask && f->Gmask == g->Gmask && f->Bmask == g->Bmask &&
           f->Amask == g->Amask;
}

void Clear() { SDL_FillRect(screen, nullptr, 0xFFFFFFFF); }

void SetOverlayAlpha(uint8_t alpha)
{
    if (transitionBackground)
        SDL_SetAlpha(transitionBackground, SDL_SRCALPHA, alpha);
}

void BlitWhole(SDL_Surface* source)
{
    if (!source || !screen)
        return;
    SDL_Rect where = {0, 0, static_cast<Uint16>(source->w), static_cast<Uint16>(source->h)};
    SDL_BlitSurface(source, nullptr, screen, &where);
}

bool IsAlt(SDLKey key) { return key == SDLK_LALT || key == SDLK_RALT; }

// F11, or Return or keypad Enter with either Alt held; their key-ups too.
bool IsFullScreenKey(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return false;
    const SDLKey key = event.key.keysym.sym;
    if (key == SDLK_F11)
        return true;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0;
}

// An Alt press waits for the next event, so that the Alt of Alt+Enter is not
// taken for "any key" by the text screens; any other next event lets it
// through first, so Alt alone and Alt+F4 reach the screen as before.
bool altHeld = false;
SDL_Event heldAlt;
uint64_t heldFor = 0; // the serial of the screen it was meant for

void HandToScreen(SDL_Event& event)
{
    if (currentState && !transition)
        currentState->Update(event);
}

void ReleaseHeldAlt()
{
    if (!altHeld)
        return;
    altHeld = false;
    if (heldFor == stateSerial)
        HandToScreen(heldAlt);
}

bool IsQuitEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
        return true;
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F4 &&
           (event.key.keysym.mod & KMOD_LALT) != 0;
}

} // namespace

void SetFrameClock(FrameClock clock) { frameClock = clock; }

void ToggleFullScreen()
{
    // Both SDL 1.2 stacks switch an X11 window in place and keep the 800 x
    // 600 surface: the library over SDL2 scales it to the screen keeping its
    // shape, classic SDL centres it.
    if (screen && SDL_WM_ToggleFullScreen(screen))
        windowShows = 0; // the window is new and shows nothing yet
}

void SetFrameObserver(FrameObserver* frameObserver) { observer = frameObserver; }

void ResetFrameClock() { frameClock = {SdlTicks, SdlDelay}; }

uint32_t FrameTicks() { return frameClock.getTicks(); }

void SetState(State* state, bool skipFadeOut)
{
    printf("Set state as: %p\n", static_cast<void*>(state));
    if (currentState) {
        State* old = currentState;
        currentState = nullptr;
        if (game && old->AsGame() == game)
            game = nullptr; // nothing may reach a destroyed game
        delete old;
        if (!skipFadeOut) {
            transition = true;
            if (screen && transitionBuffer)
                SDL_BlitSurface(screen, nullptr, transitionBuffer, nullptr);
        }
        transitionTimer = FrameTicks();
    }
    if (Game* asGame = state ? state->AsGame() : nullptr)
        game = asGame;
    currentState = state;
    ++stateSerial;
}

// Drains the event queue, then, once at least 16 ms have passed, advances the
// screen by the elapsed time (at most 100 ms), redraws the whole window and
// overlays the fade. Between frames the loop sleeps 1 ms per pass so input is
// handled within about a millisecond. A frame whose picture is already on the
// window (no fade running, the same screen, nothing changed in its picture)
// is neither drawn nor flipped, and a screen that covers the whole window
// redraws only what changed over its last picture. The white clearing is left
// out where what is drawn next covers every byte of it.
bool MainLoopPass(uint32_t& lastFrame)
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (IsQuitEvent(event))
            quit = true;
        if (event.type == SDL_VIDEOEXPOSE)
            windowShows = 0; // the window may have lost what it showed
        if (IsFullScreenKey(event)) {
            altHeld = false; // the Alt of Alt+Enter is not a key of the game
            if (event.type == SDL_KEYDOWN)
                ToggleFullScreen();
            continue;
        }
        ReleaseHeldAlt();
        if (event.type == SDL_KEYDOWN && IsAlt(event.key.keysym.sym) && currentState &&
            !transition) {
            altHeld = true;
            heldAlt = event;
            heldFor = stateSerial;
            continue;
        }
        HandToScreen(event);
    }

    uint32_t now = FrameTicks();
    uint32_t elapsed = now - lastFrame;
    if (elapsed < 16) {
        frameClock.delay(1);
        return !quit;
    }
    if (elapsed > 100) {
        printf("Game running too slow: %dms...\n", static_cast<int>(elapsed));
        elapsed = 100;
    }
    KeepAudioDevice();

    if (currentState && !transition)
        currentState->Update(elapsed);

    if (observer)
        observer->BeforeDraw();
    if (!transition && currentState && windowShows == stateSerial &&
        FrameTicks() - transitionTimer >= 1000 && currentState->PictureUnchanged()) {
        lastFrame = now;
        if (observer)
            observer->AfterFrame(false);
        return !quit;
    }
    const bool holdsLast = windowShows == stateSerial;
    windowShows = 0;

    if (transition) {
        if (!CopiesOver(transitionBuffer, screen))
            Clear();
        SetOverlayAlpha(static_cast<uint8_t>(((FrameTicks() - transitionTimer) / 4) & 0xFF));
        BlitWhole(transitionBuffer);
        BlitWhole(transitionBackground);
        if (FrameTicks() - transitionTimer >= 1000) {
            transition = false;
            transitionTimer = FrameTicks();
        }
    } else if (currentState) {
        if (!currentState->CoversTarget(screen)) {
            Clear();
            currentState->Draw(screen);
        } else if (holdsLast) {
            currentState->Redraw(screen);
        } else {
            currentState->Draw(screen);
        }
        uint32_t sinceSwitch = FrameTicks() - transitionTimer;
        if (sinceSwitch < 1000) {
            SetOverlayAlpha(static_cast<uint8_t>(255 - ((sinceSwitch / 4) & 0xFF)));
            BlitWhole(transitionBackground);
        } else {
            windowShows = stateSerial;
        }
    } else {
        Clear();
    }

    lastFrame = now;
    SDL_Flip(screen);
    if (observer)
        observer->AfterFrame(true);
    if (!currentState && !transition)
        return false;
    return !quit;
}

void MainLoop() { RunLoop(MainLoopPass, FrameTicks()); }
