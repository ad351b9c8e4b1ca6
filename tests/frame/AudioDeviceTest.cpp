#include "frame/AudioDevice.h"

#include "frame/Audio.h"
#include "support/TestData.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(AudioDeviceTest, ConvertingAlsaDevice)
{
    struct Case {
        const char* chosen;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "plug:default"},
        {"", "plug:default"},
        {"pipewire", "plug:pipewire"},
        {"hw:0,0", "plug:'hw:0,0'"}, // unquoted, ALSA would read two arguments
        {"dmix:CARD=0", "plug:'dmix:CARD=0'"},
        {"plughw:1", ""}, // converts already
        {"plug:hw:1", ""},
        {"plug", ""},
        {"odd'name", ""}, // no quoting makes it one name
        {"{ type hw }", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen ? c.chosen : "(unset)");
        EXPECT_EQ(ConvertingAlsaDevice(c.chosen), c.expected);
    }
}

// The player's own settings win; unset ones get the game's name.
TEST(AudioDeviceTest, NameAudioStreamKeepsThePlayersNames)
{
    const char* names[] = {"SDL_AUDIO_DEVICE_APP_NAME", "PULSE_PROP_application.name",
                           "PIPEWIRE_PROPS"};
    for (const char* name : names)
        unsetenv(name);
    setenv("PULSE_PROP_application.name", "Mine", 1);
    NameAudioStream();
    EXPECT_STREQ(getenv("SDL_AUDIO_DEVICE_APP_NAME"), "Tarvelin");
    EXPECT_STREQ(getenv("PULSE_PROP_application.name"), "Mine");
    EXPECT_STREQ(getenv("PIPEWIRE_PROPS"), "{ application.name = \"Tarvelin\" }");
    for (const char* name : names)
        unsetenv(name);
}

// A device that stops asking for sound, as one whose server went away: the
// mixer moves to the dummy driver with its channels and music as they were,
// so the game's next mixer call does not touch freed channels.
TEST(AudioDeviceTest, AStalledDeviceIsReplacedAndTheMixerStaysUsable)
{
    test::TempDataDir dir;
    dir.WriteFile("tune.wav", test::SilentWav(22050 * 30));
    dir.WriteSound("blip.wav", 22050);
    Mix_CloseAudio(); // the test environment's
    ASSERT_EQ(OpenAudioDevice(), 0) << Mix_GetError();
    Mix_AllocateChannels(64);
    SetMusic("tune.wav", 50);
    // Paused, SDL no longer asks the mixer for sound.
    SDL_PauseAudio(1);
    bool replaced = false;
    for (int i = 0; i < 30000 / 16 && !replaced; ++i) {
        KeepAudioDevice();
        replaced = SDL_GetAudioStatus() == SDL_AUDIO_PLAYING;
        SDL_Delay(16);
    }
    EXPECT_TRUE(replaced) << "still paused after 30 s";
    EXPECT_EQ(Mix_AllocateChannels(-1), 64);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 50);
    PlaySound("blip.wav");
    EXPECT_EQ(Mix_Playing(-1), 1);

    CloseAudioDevice();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
    Mix_AllocateChannels(64);
}

} // namespace
