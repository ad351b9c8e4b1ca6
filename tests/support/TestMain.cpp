// Test entry: SDL on its dummy drivers with an 800 x 600 window surface and an
// open mixer, as the program has them once it has started.
#include "frame/MainLoop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The test command runs the suite on both SDL 1.2 stacks, naming the one it
// means in TARVELIN_SDL_STACK; a run that loaded the other would prove
// nothing. sdl12-compat numbers its releases from 1.2.50 on.
bool OnTheNamedStack()
{
    const char* named = std::getenv("TARVELIN_SDL_STACK");
    if (!named)
        return true;
    const SDL_version* linked = SDL_Linked_Version();
    bool compat = linked->major == 1 && linked->minor == 2 && linked->patch >= 50;
    if ((std::strcmp(named, "compat") == 0 && compat) || (std::strcmp(named, "classic") == 0 && !compat))
        return true;
    std::fprintf(stderr, "TARVELIN_SDL_STACK is %s, but SDL %d.%d.%d is loaded\n", named, linked->major,
                 linked->minor, linked->patch);
    return false;
}

class SdlEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER), 0) << SDL_GetError();
        screen = SDL_SetVideoMode(800, 600, 32, 0);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        IMG_Init(IMG_INIT_PNG);
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
        Mix_AllocateChannels(64);
    }
    void TearDown() override
    {
        Mix_CloseAudio();
        IMG_Quit();
        SDL_Quit();
        screen = nullptr;
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!OnTheNamedStack())
        return 1;
    ::testing::AddGlobalTestEnvironment(new SdlEnvironment);
    return RUN_ALL_TESTS();
}
