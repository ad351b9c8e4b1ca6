#include "frame/Audio.h"

#include "support/TestData.h"

#include <SDL_mixer.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// Long enough to still be playing when the test looks.
std::string LongWav() { return test::SilentWav(22050 * 3); }

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mix_HaltChannel(-1);
        dir.WriteFile("tune.wav", LongWav());
        dir.WriteFile("other.wav", LongWav());
    }
    void TearDown() override { Mix_HaltChannel(-1); }
    test::TempDataDir dir; // also frees the music and the sound cache
};

TEST_F(AudioTest, SetMusicVolume)
{
    struct Case {
        int volume;
        int expected;
    };
    // Each case starts from a different volume, so a value left over from
    // the one before cannot pass for the right one.
    const Case cases[] = {{50, 50}, {-1, 128}, {0, 0}, {-200, 128}, {128, 128}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        SetMusic("tune.wav", c.volume);
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.expected);
    }
}

TEST_F(AudioTest, SetMusicEmptyOrMissingStopsTheMusic)
{
    for (const char* next : {"", "no_such.mp3"}) {
        SCOPED_TRACE(next);
        SetMusic("tune.wav", -1);
        ASSERT_NE(music, nullptr);
        test::StdoutCapture capture;
        capture.Start();
        SetMusic(next, 50);
        EXPECT_EQ(capture.Stop(), "");
        EXPECT_EQ(music, nullptr);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
    }
    SetMusic("", -1); // with nothing playing
    EXPECT_EQ(music, nullptr);
}

TEST_F(AudioTest, MissingSoundIsRetriedUntilItExists)
{
    test::StdoutCapture capture;
    capture.Start();
    PlaySound("click.wav");
    PlaySound("click.wav");
    PlaySound("");
    EXPECT_EQ(capture.Stop(), "");
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(Mix_Playing(-1), 0);

    dir.WriteFile("click.wav", LongWav());
    PlaySound("click.wav");
    ASSERT_EQ(sounds.count("click.wav"), 1u);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AudioTest, TheSoundLogHearsEveryEffectAskedForWhileItIsSet)
{
    std::vector<std::string> log;
    PlaySound("click.wav"); // before the log
    LogSounds(&log);
    PlaySound("click.wav"); // missing: asked for, not heard by a player, logged all the same
    PlaySound("");
    dir.WriteFile("click.wav", LongWav());
    PlaySound("click.wav");
    PlaySound("other.wav");
    LogSounds(nullptr);
    PlaySound("click.wav");
    EXPECT_EQ(log, (std::vector<std::string>{"click.wav", "click.wav", "other.wav"}));
}

TEST_F(AudioTest, PresentSoundIsLoadedOnceAndPlayedEachTime)
{
    dir.WriteFile("click.ogg", LongWav());
    PlaySound("click.ogg");
    ASSERT_EQ(sounds.size(), 1u);
    Mix_Chunk* chunk = sounds["click.ogg"];
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(Mix_Playing(-1), 1);

    // Gone from disk: the cached copy still plays, on a second channel.
    dir.Remove("click.ogg");
    PlaySound("click.ogg");
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds["click.ogg"], chunk);
    EXPECT_EQ(Mix_Playing(-1), 2);

    // The key is the name as given: another spelling is another file.
    PlaySound("./click.ogg");
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(AudioTest, AllChannelsBusyDropsTheEffect)
{
    dir.WriteFile("click.ogg", LongWav());
    for (int i = 0; i < 70; ++i)
        PlaySound("click.ogg");
    EXPECT_EQ(Mix_Playing(-1), 64);
    EXPECT_EQ(sounds.size(), 1u);
}

} // namespace
