/*
 * Drives the text that rises before a game by calling Update and Draw directly, with hand-made
 * milliseconds and SDL events, so the results don't depend on real time. Each test finds its
 * assets in a temporary directory, makes a fresh GameIntro the current screen and then watches the
 * global currentState. Leaving the intro replaces that object, so checks made after a switch read
 * the globals and no longer use the old pointer.
 */
#include "screens/GameIntro.h"

#include "frame/MainLoop.h"
#include "play/Game.h"
#include "support/Events.h"
#include "support/Frame.h"
#include "support/TestData.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace test;

// Four columns and two rows holding one electron and one oxygen, so the game that follows the
// intro has both sides on its board.
const char* const SMALL_LEVEL = "4 2\n"
                                "0 e 0 0\n"
                                "0 0 0 o\n";

// Starts and ends with no current screen and no fade.
class GameIntroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.WriteGameAssets(SMALL_LEVEL);
        data.WriteImage("gameintro_text.png", 800, 400, 0xCCCCCC);
    }
    // Also drops the button notifications of the games these tests made.
    void TearDown() override { test::ResetFrame(); }

    GameIntro* StartGameIntro()
    {
        SetState(new GameIntro(), true);
        return static_cast<GameIntro*>(currentState);
    }
    static bool GameStarted()
    {
        // The playing screen must be current, be the same object as the global game, and have been
        // entered with a fade.
        return dynamic_cast<Game*>(currentState) != nullptr && game == currentState && transition;
    }

    test::TempDataDir data;
};

TEST_F(GameIntroTest, RisesTwoPixelsPerThirtyMillisecondsCarryingTheRest)
{
    struct Case {
        std::vector<unsigned> updates;
        int32_t scroll;
        uint32_t timer;
    };
    // A step runs while the timer is above 30 and takes 30 off it. So 100 goes to 70, 40 and 10,
    // three steps or 6 pixels, while 60 takes one step and then waits at 30.
    const Case cases[] = {
        {{0}, 0, 0},
        {{29}, 0, 29},
        {{30}, 0, 30}, // exactly 30 waits
        {{31}, 2, 1},
        {{30, 1}, 2, 1},
        {{60}, 2, 30},
        {{61}, 4, 1},
        {{16, 16}, 2, 2},
        {{100}, 6, 10},
        {{15, 15, 15}, 2, 15},
    };
    for (const Case& c : cases) {
        GameIntro* intro = StartGameIntro();
        for (unsigned ms : c.updates)
            intro->Update(ms);
        EXPECT_EQ(intro->scroll, c.scroll) << "after " << testing::PrintToString(c.updates);
        EXPECT_EQ(intro->timer, c.timer) << "after " << testing::PrintToString(c.updates);
        SetState(nullptr, true);
    }
}

TEST_F(GameIntroTest, A400PixelTextStartsTheGameAfter501Steps)
{
    GameIntro* intro = StartGameIntro();
    // The scroll of 1000 is the 600 pixel window plus the 400 pixel text. Reaching it is not
    // enough: the game starts with the step beyond it.
    intro->Update(501 * 30); // 500 steps, 30 ms waiting
    ASSERT_EQ(currentState, intro);
    EXPECT_EQ(intro->scroll, 1000);
    intro->Update(1);
    EXPECT_TRUE(GameStarted());
}

TEST_F(GameIntroTest, InSixteenMillisecondFramesTheGameStartsAtFrame940)
{
    // The 501st step needs more than 15030 ms: 940 frames make 15040.
    StartGameIntro();
    for (int frame = 1; frame <= 939; ++frame) {
        currentState->Update(16);
        ASSERT_NE(dynamic_cast<GameIntro*>(currentState), nullptr) << "ended at frame " << frame;
    }
    currentState->Update(16);
    EXPECT_TRUE(GameStarted());
}

TEST_F(GameIntroTest, AnyKeyOrButtonStartsTheGame)
{
    SDL_Event starts[] = {
        KeyDown(SDLK_ESCAPE),
        KeyDown(SDLK_SPACE),
        KeyDown(SDLK_a),
        KeyDown(SDLK_LEFT),
        ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
        ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT),
        ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE),
    };
    for (SDL_Event& e : starts) {
        GameIntro* intro = StartGameIntro();
        // Takes 33 steps, a scroll of 66, so the event arrives in mid-scroll and the text's end
        // cannot be what starts the game.
        intro->Update(1000);
        intro->Update(e);
        EXPECT_TRUE(GameStarted()) << "event type " << int(e.type) << " key " << int(e.key.keysym.sym)
                                   << " button " << int(e.button.button);
        SetState(nullptr, true);
        // Cleared by hand, or a flag left on by this case could satisfy GameStarted in the next
        // one.
        transition = false;
    }
}

TEST_F(GameIntroTest, ReleasesAndMotionDoNotStartTheGame)
{
    GameIntro* intro = StartGameIntro();
    SDL_Event ignored[] = {KeyEvent(SDL_KEYUP, SDLK_SPACE), ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), Event(SDL_MOUSEMOTION),
                           Event(SDL_ACTIVEEVENT)};
    for (SDL_Event& e : ignored) {
        intro->Update(e);
        ASSERT_EQ(currentState, intro) << "event type " << int(e.type);
    }
}

TEST_F(GameIntroTest, WithoutItsPictureTheGameStartsAtOnce)
{
    data.Remove("gameintro_text.png");
    GameIntro* intro = StartGameIntro();
    intro->Draw(screen);
    // 16 ms is too short for a step, so the start comes from the missing picture and not from
    // scrolling.
    intro->Update(16);
    EXPECT_TRUE(GameStarted());
}

TEST_F(GameIntroTest, DrawsTheTextRisingFromTheBottomOfABlackWindow)
{
    GameIntro* intro = StartGameIntro();
    SDL_FillRect(screen, nullptr, 0xFFFFFFFF);
    intro->Draw(screen);
    EXPECT_EQ(test::PixelAt(screen, 10, 599), 0x000000u) << "at first the text lies below the window";
    EXPECT_EQ(test::PixelAt(screen, 400, 0), 0x000000u);

    // 1501 ms give 50 steps and leave 1 ms. The top edge of the text is then at row 600 - 100 =
    // 500, so row 499 is still black.
    intro->Update(1 + 50 * 30); // 100 pixels up
    ASSERT_EQ(intro->scroll, 100);
    intro->Draw(screen);
    EXPECT_EQ(test::PixelAt(screen, 10, 499), 0x000000u);
    EXPECT_EQ(test::PixelAt(screen, 10, 500), 0xCCCCCCu);
    EXPECT_EQ(test::PixelAt(screen, 799, 599), 0xCCCCCCu);
}

} // namespace
