#include "frame/AudioDevice.h"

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

} // namespace
