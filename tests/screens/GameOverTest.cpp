/*
 * Checks the end screen from both sides: built directly for a win or a loss, and reached by
 * letting a real game decide its outcome. The two pictures are plain colours, so one sampled pixel
 * tells which was drawn. Leaving goes to a Menu, whose music depends on the static
 * Menu::musicFromIntro, so the fixture sets that flag before each test and puts it back
 * afterwards. Screen, fade and music are globals too, and loops over several cases reset what they
 * check.
 */
#include "screens/GameOver.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "play/Game.h"
#include "screens/Menu.h"
#include "support/Events.h"
#include "support/Frame.h"
#include "support/TestData.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace {

using namespace test;

constexpr Uint32 WIN_COLOUR = 0x00CC00, LOSE_COLOUR = 0xCC0000;

// Starts and ends with no current screen and no fade.
class GameOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.WriteGameAssets("1 1\n0\n");
        data.WriteImage("gameover_win.png", 800, 600, WIN_COLOUR);
        data.WriteImage("gameover_lose.png", 800, 600, LOSE_COLOUR);
        data.WriteSound("music_menu.mp3");
        // With the flag true the menu would take over music it expects to be playing already, and
        // the check that it starts its own would fail.
        Menu::musicFromIntro = false;
    }
    void TearDown() override
    {
        test::ResetFrame(); // also drops the button notifications of the games made here
        Menu::musicFromIntro = true;
    }

    GameOver* StartGameOver(bool win)
    {
        SetState(new GameOver(win), true);
        return static_cast<GameOver*>(currentState);
    }
    // Paints the window white first, so a result of white means that no picture covered the
    // sampled centre pixel, and an earlier drawing cannot be mistaken for this one.
    static Uint32 DrawnColour()
    {
        SDL_FillRect(screen, nullptr, 0xFFFFFFFF);
        currentState->Draw(screen);
        return test::PixelAt(screen, 400, 300);
    }

    test::TempDataDir data;
};

TEST_F(GameOverTest, ShowsTheVictoryOrTheDefeatPicture)
{
    StartGameOver(true);
    EXPECT_EQ(DrawnColour(), WIN_COLOUR);
    SetState(nullptr, true);
    StartGameOver(false);
    EXPECT_EQ(DrawnColour(), LOSE_COLOUR);
}

TEST_F(GameOverTest, AnyKeyOrButtonGoesToTheMenuWhoseMusicRestarts)
{
    SDL_Event leaves[] = {
        KeyDown(SDLK_ESCAPE),
        KeyDown(SDLK_SPACE),
        KeyDown(SDLK_RETURN),
        ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
        ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT),
        ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE),
    };
    for (SDL_Event& e : leaves) {
        SCOPED_TRACE(testing::Message() << "event type " << int(e.type) << " key "
                                        << int(e.key.keysym.sym) << " button " << int(e.button.button));
        // Needed in each round, since the music started by the previous round's menu would
        // otherwise satisfy the checks below.
        SetMusic("", -1); // the game music has stopped; nothing plays
        GameOver* over = StartGameOver(true);
        over->Update(e);
        EXPECT_NE(dynamic_cast<Menu*>(currentState), nullptr);
        EXPECT_TRUE(transition) << "the end screen fades out";
        EXPECT_NE(music, nullptr) << "the menu restarts its music";
        EXPECT_TRUE(Mix_PlayingMusic());
        SetState(nullptr, true);
        // Reset so that the next round's fade check cannot pass on this round's flag.
        transition = false;
    }
}

TEST_F(GameOverTest, TimeAndOtherEventsKeepTheEndScreen)
{
    GameOver* over = StartGameOver(false);
    SDL_Event ignored[] = {KeyEvent(SDL_KEYUP, SDLK_SPACE), ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), Event(SDL_MOUSEMOTION),
                           Event(SDL_USEREVENT)};
    for (SDL_Event& e : ignored) {
        over->Update(e);
        ASSERT_EQ(currentState, over) << "event type " << int(e.type);
    }
    // Adds up to 100 seconds, showing that the screen has no time limit of its own.
    for (int i = 0; i < 1000; ++i)
        currentState->Update(100u); // the default update of every screen
    EXPECT_EQ(currentState, over);
}

TEST_F(GameOverTest, AMissingPictureLeavesTheWindowWhiteAndAKeyStillLeaves)
{
    // Removed before the screen is built, so the picture cannot have been loaded already.
    data.Remove("gameover_lose.png");
    GameOver* over = StartGameOver(false);
    EXPECT_EQ(DrawnColour(), 0xFFFFFFu);
    SDL_Event key = KeyDown(SDLK_SPACE);
    over->Update(key);
    EXPECT_NE(dynamic_cast<Menu*>(currentState), nullptr);
}

// The playing screen decides the outcome; the end screen must show the
// picture of that outcome.
TEST_F(GameOverTest, TheGameEndsOnThePictureOfItsOutcome)
{
    struct Case {
        const char* level;
        Uint32 colour;
    };
    // Each board lacks one side entirely, so the outcome is settled from the start and no fighting
    // is needed to reach it.
    const Case cases[] = {
        {"3 1\n e 0 0\n", WIN_COLOUR},  // no oxygen at all
        {"3 1\n o 0 0\n", LOSE_COLOUR}, // no electron left to fight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Replaces the level written by SetUp, and must come before the new Game that is to play
        // it.
        data.WriteFile("level1", c.level);
        SetState(new Game(), true);
        int frames = 0;
        // The frame limit ends the loop if the game never finishes; the type check after it then
        // fails instead of the test hanging.
        while (dynamic_cast<Game*>(currentState) && frames < 1000) {
            currentState->Update(16);
            ++frames;
        }
        ASSERT_NE(dynamic_cast<GameOver*>(currentState), nullptr);
        EXPECT_TRUE(transition);
        // 125 frames of 16 ms make exactly 2000, which does not decide yet; the 126th makes 2016.
        EXPECT_EQ(frames, 126) << "the first frame beyond 2000 ms decides";
        EXPECT_EQ(DrawnColour(), c.colour);
        SetState(nullptr, true);
        transition = false;
    }
}

} // namespace
