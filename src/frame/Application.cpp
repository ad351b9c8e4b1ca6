#include "frame/Application.h"

#include "frame/Audio.h"
#include "frame/AudioDevice.h"
#include "frame/Desktop.h"
#include "frame/MainLoop.h"
#include "frame/State.h"
#include "frame/Surface.h"
#include "frame/WindowIcon.h"
#include "sprites/SpriteInfo.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// One line on standard error for a start that failed: what could not start,
// then the library's own reason. Standard output keeps only the game's lines.
int StartFailed(int code, const char* what, const char* reason)
{
    fprintf(stderr, "tarvelin: %s: %s\n", what, reason && *reason ? reason : "no reason given");
    return code;
}

std::string WorkingDirectory()
{
    char path[4096];
    return getcwd(path, sizeof path) ? path : "the working directory";
}

// The library over SDL2 names itself 1.2.50 or later; only it scales a window.
bool ScalesWindows()
{
    const SDL_version* linked = SDL_Linked_Version();
    return linked && linked->major == 1 && linked->minor == 2 && linked->patch >= 50;
}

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
    NameAudioStream();
    // Every picture, sound and the level come from data/: without it the
    // game could only show a white window, so say where it looked instead.
    const std::string unreadable = UnreadableFolder("data");
    if (!unreadable.empty()) {
        fprintf(stderr,
                "tarvelin: no readable folder data/ in %s (%s): the game reads its pictures, "
                "sounds and level from data/ under the working directory; start it with the "
                "tarvelin launcher or from the folder that holds data/\n",
                WorkingDirectory().c_str(), unreadable.c_str());
        return 8;
    }
    // Classic SDL falls back to libcaca without a display, which takes over
    // the terminal as it starts; where it is only going to be refused below,
    // it draws to nothing instead.
    const char* askedVideo = getenv("SDL_VIDEODRIVER");
    if (!NamesDriver(askedVideo, "caca"))
        setenv("CACA_DRIVER", "null", 0);
    // Each step's reason is read fresh: the libraries leave notes behind in
    // SDL's error text that have nothing to do with a later failure.
    SDL_ClearError();
    // Sound starts on its own, after the rest, so that its failure can be
    // told apart: the library over SDL2 fails a whole SDL_Init for it, and a
    // player would rather play without sound. The code is 1 either way.
    if (SDL_Init(SDL_INIT_EVERYTHING & ~SDL_INIT_AUDIO) < 0)
        return StartFailed(1, "SDL could not start", SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        return StartFailed(1, "SDL could not start its audio", SDL_GetError());
    // Classic SDL starts without a sound device and only says so here.
    const std::string audioNote = SDL_GetError();
    SDL_WM_SetCaption("Tarvelin", nullptr);
    char driver[64] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    if (ShowsNoWindow(driver) && !NamesDriver(askedVideo, driver)) {
        // A game nobody can see would run for ever: a failed window instead.
        SDL_Quit(); // gives the terminal back
        fprintf(stderr,
                "tarvelin: the 800x600 window could not be opened: SDL could not reach a "
                "display and fell back to its \"%s\" video driver, which shows no window "
                "(is DISPLAY or WAYLAND_DISPLAY set to a running desktop session?)\n",
                driver);
        return 2;
    }
    // Set before the window is made, so that the window manager has it from
    // the first frame.
    SetWindowIcon("tarvelin.png");
    // On a display at least twice the window each way the library over SDL2
    // can open it scaled by a whole factor; the picture stays 800 x 600.
    const SDL_VideoInfo* display = SDL_GetVideoInfo();
    if (display && ScalesWindows() && !getenv("SDL12COMPAT_WINDOW_SCALING")) {
        const int scale = WindowScale(display->current_w, display->current_h, 800, 600);
        if (scale > 1)
            setenv("SDL12COMPAT_WINDOW_SCALING", std::to_string(scale).c_str(), 1);
    }
    SDL_ClearError();
    screen = SDL_SetVideoMode(800, 600, 32, 0);
    if (!screen)
        return StartFailed(2, "the 800x600 window could not be opened", SDL_GetError());
    SDL_EnableUNICODE(1);
    SDL_ClearError();
    if (IMG_Init(IMG_INIT_PNG) < 0)
        return StartFailed(3, "SDL_image could not start", IMG_GetError());
    SDL_ClearError();
    if (TTF_Init() < 0)
        return StartFailed(4, "SDL_ttf could not start", TTF_GetError());
    // Only the sign is tested: some builds load MP3 without reporting it.
    SDL_ClearError();
    if (Mix_Init(MIX_INIT_MP3) < 0)
        return StartFailed(5, "SDL_mixer could not start", Mix_GetError());
    SDL_ClearError();
    if (OpenAudioDevice() < 0) {
        const std::string reason = Mix_GetError();
        return StartFailed(6, "no audio device could be opened",
                           (reason.empty() ? audioNote : reason).c_str());
    }
    SDL_ClearError();
    if (Mix_AllocateChannels(64) < 0)
        return StartFailed(7, "the 64 mixing channels could not be allocated", Mix_GetError());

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
    CloseAudioDevice();
    Mix_Quit();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    ReleaseWindowIcon();
    screen = nullptr;
    return 0;
}
