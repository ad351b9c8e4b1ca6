/*
 * Feeds the opening logo screen milliseconds and key events and checks its fade, its end and its
 * handover to the menu. Time given to Update adds up inside the intro, so tests of separate
 * moments build a new one for each. Once the time is over 5500 ms, or Escape is pressed, the Menu
 * replaces the intro and the old pointer must not be used again. The menu music crosses that
 * switch through the globals music and Menu::musicFromIntro, which the fixture restores around
 * every test.
 */
#include "screens/Intro.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "screens/Menu.h"
#include "support/Events.h"
#include "support/Frame.h"
#include "support/TestData.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace {

using namespace test;

// Every test starts and ends with no current screen and no fade, so one test
// never inherits another's screen and the sanitizer sees every screen freed.
class IntroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.WriteGameAssets();
        data.WriteSound("music_menu.mp3");
        // The first menu made in a test clears this static flag, so it has to be set again for the
        // next test.
        Menu::musicFromIntro = true;
    }
    void TearDown() override
    {
        test::ResetFrame();
        Menu::musicFromIntro = true;
    }

    Intro* StartIntro()
    {
        SetState(new Intro(), true);
        return static_cast<Intro*>(currentState);
    }
    bool MenuIsCurrent() const { return dynamic_cast<Menu*>(currentState) != nullptr; }

    test::TempDataDir data;
    test::SimulatedClock clock;
};

TEST_F(IntroTest, FadeFollowsTheTimerTable)
{
    struct Case {
        unsigned timer;
        int alpha;
    };
    // From 500 the alpha is 255 - (timer - 500) / 4 in whole numbers: 503 still gives 255, 504
    // gives 254 and 1499 gives 6. At 1500 it drops straight to 0. From 4500 it is (timer - 4500) /
    // 4, so 5499 gives 249 and the last moment, 5500, gives 250, not full black.
    const Case cases[] = {
        {0, 255},    {250, 255},  {499, 255},  {500, 255}, {503, 255}, {504, 254},
        {1000, 130}, {1499, 6},   {1500, 0},   {3000, 0},  {4500, 0},  {4501, 0},
        {4504, 1},   {5000, 125}, {5499, 249}, {5500, 250},
    };
    for (const Case& c : cases) {
        Intro* intro = StartIntro();
        intro->Update(c.timer);
        ASSERT_EQ(currentState, intro) << "timer " << c.timer << " ended the intro";
        ASSERT_NE(intro->fadeImage, nullptr);
        // SDL 1.2 ignores a surface's alpha value when blitting unless this flag is set, so the
        // right number alone would not show a fade.
        EXPECT_TRUE(intro->fadeImage->flags & SDL_SRCALPHA) << "timer " << c.timer;
        EXPECT_EQ(intro->fadeImage->format->alpha, c.alpha) << "timer " << c.timer;
        SetState(nullptr, true);
    }
}

TEST_F(IntroTest, TimeRunningOutGoesToTheMenuWithoutFadeOut)
{
    // Sets a recognisable clock value. The milliseconds passed to Update do not move this clock,
    // so transitionTimer must still equal it after the switch.
    test::SimulatedClock::Set(7777);
    Intro* intro = StartIntro();
    intro->Update(5500);
    ASSERT_EQ(currentState, intro);
    intro->Update(1); // the intro is gone after this call
    EXPECT_TRUE(MenuIsCurrent());
    EXPECT_FALSE(transition);
    EXPECT_EQ(transitionTimer, 7777u) << "the menu fades in from the switch";
}

TEST_F(IntroTest, TimerSumsFramesAndEndsAtTheFirstFrameAbove5500)
{
    StartIntro();
    // 343 frames of 16 ms are 5488 ms, the 344th reaches 5504.
    for (int frame = 1; frame <= 343; ++frame) {
        currentState->Update(16);
        ASSERT_NE(dynamic_cast<Intro*>(currentState), nullptr) << "ended at frame " << frame;
    }
    // 988 / 4 is 247, which shows that many small frames give the same fade as one large update.
    EXPECT_EQ(static_cast<Intro*>(currentState)->fadeImage->format->alpha, (5488 - 4500) / 4);
    currentState->Update(16);
    EXPECT_TRUE(MenuIsCurrent());
    EXPECT_FALSE(transition);
}

TEST_F(IntroTest, EscapeAtAnyMomentGoesToTheMenu)
{
    // One moment from each phase: black, still black, fading in, clear, fading out, and the last
    // millisecond that still keeps the intro.
    for (unsigned timer : {0u, 300u, 1000u, 3000u, 5000u, 5500u}) {
        Intro* intro = StartIntro();
        intro->Update(timer);
        SDL_Event escape = KeyDown(SDLK_ESCAPE);
        intro->Update(escape);
        EXPECT_TRUE(MenuIsCurrent()) << "Escape at " << timer << " ms";
        EXPECT_FALSE(transition) << "Escape at " << timer << " ms";
        SetState(nullptr, true);
    }
}

TEST_F(IntroTest, OtherKeysAndClicksDoNotSkip)
{
    Intro* intro = StartIntro();
    intro->Update(2000);
    SDL_Event events[] = {
        KeyDown(SDLK_SPACE),
        KeyDown(SDLK_RETURN),
        KeyDown(SDLK_a),
        ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 300),
        ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 400, 300),
        ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 400, 300),
        ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400, 300),
    };
    for (SDL_Event& e : events) {
        intro->Update(e);
        ASSERT_EQ(currentState, intro) << "event type " << int(e.type);
    }
    SDL_Event escapeUp = KeyDown(SDLK_ESCAPE);
    // The key stays Escape and only the event type changes, so the intro has to look at the type
    // as well as the key.
    escapeUp.type = escapeUp.key.type = SDL_KEYUP;
    intro->Update(escapeUp);
    EXPECT_EQ(currentState, intro) << "releasing Escape is not pressing it";
}

TEST_F(IntroTest, DrawsTheLogoUnderTheBlackSurface)
{
    // Must be written before the intro is built, because the logo is loaded by the time StartIntro
    // returns.
    data.WriteImage("qeld_small.png", 100, 80, 0x3366CC);
    Intro* intro = StartIntro();

    SDL_FillRect(screen, nullptr, 0xFFFFFFFF);
    intro->Update(0);
    intro->Draw(screen);
    EXPECT_EQ(test::PixelAt(screen, 10, 10), 0x000000u) << "black before the fade-in";

    // Wipes the black left by the first drawing, so the pixels checked next can only come from the
    // second.
    SDL_FillRect(screen, nullptr, 0xFFFFFFFF);
    // The timer reaches 2000, where the black surface has alpha 0 and hides nothing. The 100 by 80
    // logo then ends at pixel (99, 79), and x = 100 is the first column outside it.
    intro->Update(2000);
    intro->Draw(screen);
    EXPECT_EQ(test::PixelAt(screen, 10, 10), 0x3366CCu) << "the logo at the top-left corner";
    EXPECT_EQ(test::PixelAt(screen, 99, 79), 0x3366CCu);
    EXPECT_EQ(test::PixelAt(screen, 100, 10), 0xFFFFFFu) << "beyond the logo the clear colour";
    EXPECT_EQ(test::PixelAt(screen, 400, 300), 0xFFFFFFu);
}

TEST_F(IntroTest, WithoutItsLogoTheIntroStillRunsToTheMenu)
{
    data.Remove("qeld_small.png");
    Intro* intro = StartIntro();
    EXPECT_EQ(intro->logoImage, nullptr);
    intro->Update(3000);
    intro->Draw(screen);
    // 3000 + 2501 is 5501, the first millisecond past the limit.
    intro->Update(2501);
    EXPECT_TRUE(MenuIsCurrent());
}

TEST_F(IntroTest, MenuMusicStartsWithTheIntroAndTheFirstMenuKeepsIt)
{
    SDL_Event escape = KeyDown(SDLK_ESCAPE);
    Intro* intro = StartIntro();
    ASSERT_NE(music, nullptr) << "the intro starts the menu music";
    EXPECT_TRUE(Mix_PlayingMusic());
    // Kept for comparison: the same pointer after the switch means that the menu did not load the
    // music again.
    Mix_Music* fromIntro = music;

    // Without the file any new SetMusic call would leave no music at all.
    data.Remove("music_menu.mp3");
    intro->Update(escape);
    ASSERT_TRUE(MenuIsCurrent());
    EXPECT_EQ(music, fromIntro) << "the first menu keeps the intro's music";
    EXPECT_FALSE(Menu::musicFromIntro);

    // The flag is now false, so this menu loads the music itself. With the file gone that leaves
    // null, which proves that it tried.
    SetState(new Menu(), false);
    EXPECT_EQ(music, nullptr) << "a later menu restarts the menu music";

    // With the file back the same step succeeds, so the null above came from the missing file and
    // not from menus refusing to play.
    data.WriteSound("music_menu.mp3");
    SetState(new Menu(), false);
    EXPECT_NE(music, nullptr);
    EXPECT_TRUE(Mix_PlayingMusic());
}

} // namespace
