#include "frame/Application.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/State.h"
#include "frame/Surface.h"
#include "sprites/SpriteInfo.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The current screen is left as it is: after an exception it may be half-way
// through an update. The caches go, since their maps die with the process
// and would otherwise leave their contents unreachable.
void ReleaseFrame()
{
    ReleaseAudio();
    SpriteInfo::Clear();
    SDL_FreeSurface(transitionBuffer);
    SDL_FreeSurface(transitionBackground);
    transitionBuffer = nullptr;
    transitionBackground = nullptr;
    transition = false;
    transitionTimer = 0;
}

} // namespace

int RunApplication(State* (*makeFirstScreen)())
{
    // Set before SDL reads them, and only where the player has not: the
    // window class is what the desktop entry's StartupWMClass names (SDL
    // would take the name of the binary), and a centred window is where the
    // library over SDL2 puts it anyway, so both SDL 1.2 stacks agree.
    setenv("SDL_VIDEO_X11_WMCLASS", "tarvelin", 0);
    setenv("SDL_VIDEO_CENTERED", "1", 0);
    if (SDL_Init(SDL_INIT_EVERYTHING) < 0)
        return 1;
    SDL_WM_SetCaption("Tarvelin", nullptr);
    screen = SDL_SetVideoMode(800, 600, 32, 0);
    if (!screen)
        return 2;
    SDL_EnableUNICODE(1);
    if (IMG_Init(IMG_INIT_PNG) < 0)
        return 3;
    if (TTF_Init() < 0)
        return 4;
    // Only the sign is tested: some builds load MP3 without reporting it.
    if (Mix_Init(MIX_INIT_MP3) < 0)
        return 5;
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) < 0)
        return 6;
    if (Mix_AllocateChannels(64) < 0)
        return 7;

    transitionBuffer = CreateSurface(screen->w, screen->h);
    transitionBackground = CreateSurface(screen->w, screen->h);
    SDL_FillRect(transitionBackground, nullptr, SDL_MapRGB(transitionBackground->format, 0, 0, 0));

    try {
        State* first = makeFirstScreen();
        SetState(first, false);
        printf("Game started~!\n");
        fflush(stdout);
        MainLoop();
    } catch (std::string& error) {
        printf("Exception: %s\n", error.c_str());
    } catch (const char* error) {
        printf("Exception: %s\n", error);
    }

    printf("Game closed~!\n");
    fflush(stdout);
    ReleaseFrame();
    Mix_CloseAudio();
    Mix_Quit();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    screen = nullptr;
    return 0;
}
