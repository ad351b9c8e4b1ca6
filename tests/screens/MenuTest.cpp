/*
 * Runs the menu screen against small generated pictures and checks what it does with clicks,
 * pointer moves, missing files and drawing. Each test writes or removes images in a temporary data
 * directory, starts a menu through SetState, hands SDL events straight to Update, then reads the
 * globals currentState, transition and sounds, or pixels of screen. Those globals outlive a menu,
 * so tests that go through several cases put them back between cases. Images have to be in place
 * before StartMenu for the new menu to show them.
 */
#include "screens/Menu.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "screens/GameIntro.h"
#include "support/Events.h"
#include "support/Frame.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace {

// Odd sizes, so that a hit test that assumes any fixed button size fails.
constexpr int PLAY_W = 123, PLAY_H = 45;
// With the corners the tests use, Play covers x 210 to 332 and y 180 to 224, and Exit covers x 210
// to 286 and y 380 to 412.
constexpr int EXIT_W = 77, EXIT_H = 33;

SDL_Event Click(Uint16 x, Uint16 y, Uint8 button = SDL_BUTTON_LEFT, Uint8 type = SDL_MOUSEBUTTONDOWN)
{
    return test::ButtonEvent(type, button, x, y);
}

// Starts and ends with no current screen and no fade, so the sanitizer sees
// every screen freed and no test inherits another's state.
class MenuTest : public ::testing::Test {
protected:
    // The order matters: the general asset set comes first and has 380 x 100 buttons, which the
    // three writes after it replace. The lit pictures keep their 380 x 100 size, so they do not
    // fit these buttons until a test writes its own.
    void SetUp() override
    {
        data.WriteGameAssets();
        data.WriteImage("menu_bg.png", 800, 600, 0x223344);
        data.WriteImage("menu_play.png", PLAY_W, PLAY_H, 0x00AA00);
        data.WriteImage("menu_exit.png", EXIT_W, EXIT_H, 0xAA0000);
        // A static member outlives the fixture, so TearDown has to set it back to true.
        Menu::musicFromIntro = false;
    }
    void TearDown() override
    {
        test::ResetFrame();
        Menu::musicFromIntro = true;
    }

    // The pointer is good until the next change of state. The cast is unchecked and relies on
    // SetState having made the new menu current at once.
    Menu* StartMenu()
    {
        SetState(new Menu(), true);
        return static_cast<Menu*>(currentState);
    }
    // True once the name is in the sound cache, and it stays true until the cache is emptied, so a
    // test that looks for a new click calls ReleaseAudio first.
    static bool ClickSoundPlayed() { return sounds.count("click.ogg") != 0; }

    test::TempDataDir data;
};

TEST_F(MenuTest, HitAreasComeFromTheImageSizes)
{
    enum Outcome { NOTHING, PLAY, EXIT };
    struct Case {
        int x, y;
        Outcome outcome;
    };
    // Each button is probed on its first and last pixel and one pixel beyond: x = 332 still hits
    // Play, while 210 + 123 = 333 misses. A test for <= instead of < would fail here.
    const Case cases[] = {
        {210, 180, PLAY},
        {209, 180, NOTHING},
        {210, 179, NOTHING},
        {210 + PLAY_W - 1, 180 + PLAY_H - 1, PLAY},
        {210 + PLAY_W, 180, NOTHING},
        {210, 180 + PLAY_H, NOTHING},
        {210 + PLAY_W / 2, 180 + PLAY_H / 2, PLAY},
        {210, 380, EXIT},
        {209, 380, NOTHING},
        {210, 379, NOTHING},
        {210 + EXIT_W - 1, 380 + EXIT_H - 1, EXIT},
        {210 + EXIT_W, 380, NOTHING},
        {210, 380 + EXIT_H, NOTHING},
        {400, 300, NOTHING},
        {0, 0, NOTHING},
    };
    // Every case gets a fresh menu, since a hit replaces the current screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at (" << c.x << ", " << c.y << ")");
        Menu* menu = StartMenu();
        ReleaseAudio(); // empties the sound cache, which records that the click was played
        SDL_Event click = Click(static_cast<Uint16>(c.x), static_cast<Uint16>(c.y));
        menu->Update(click);
        switch (c.outcome) {
        case NOTHING:
            EXPECT_EQ(currentState, menu);
            EXPECT_FALSE(transition);
            EXPECT_FALSE(ClickSoundPlayed());
            break;
        case PLAY:
            // dynamic_cast gives null both for another kind of screen and for no screen, so this
            // one check covers both.
            EXPECT_NE(dynamic_cast<GameIntro*>(currentState), nullptr);
            EXPECT_TRUE(transition) << "the menu fades out";
            EXPECT_TRUE(ClickSoundPlayed());
            break;
        case EXIT:
            EXPECT_EQ(currentState, nullptr);
            EXPECT_TRUE(transition) << "the last frame fades to black";
            EXPECT_TRUE(ClickSoundPlayed());
            break;
        }
        // A hit leaves a new screen and a set transition behind. Without the reset, the miss at
        // (209, 180) that follows the first hit could fail on its EXPECT_FALSE(transition).
        SetState(nullptr, true);
        transition = false;
    }
}

TEST_F(MenuTest, OnlyALeftButtonPressCounts)
{
    Menu* menu = StartMenu();
    // The positions are the first pixels of Play and Exit, where a left press does act, so the
    // button or the event type must be what makes the menu ignore them.
    SDL_Event ignored[] = {
        Click(210, 180, SDL_BUTTON_RIGHT),
        Click(210, 180, SDL_BUTTON_MIDDLE),
        Click(210, 180, SDL_BUTTON_WHEELUP),
        Click(210, 380, SDL_BUTTON_RIGHT),
        Click(210, 380, SDL_BUTTON_MIDDLE),
        Click(210, 180, SDL_BUTTON_LEFT, SDL_MOUSEBUTTONUP),
        Click(210, 380, SDL_BUTTON_LEFT, SDL_MOUSEBUTTONUP),
    };
    for (SDL_Event& e : ignored) {
        menu->Update(e);
        // ASSERT stops the test here, because after a change of state menu may point to a freed
        // screen and the next Update would use it.
        ASSERT_EQ(currentState, menu) << "button " << int(e.button.button) << " type " << int(e.type);
    }
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 215;
    motion.motion.y = 185;
    menu->Update(motion);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    menu->Update(key);
    key.key.keysym.sym = SDLK_ESCAPE;
    menu->Update(key);
    EXPECT_EQ(currentState, menu);
    EXPECT_FALSE(transition);
    EXPECT_FALSE(ClickSoundPlayed());
    menu->Update(16);
    EXPECT_EQ(currentState, menu) << "time alone never leaves the menu";
}

TEST_F(MenuTest, DrawsBackgroundAndButtonsAtTheirPositions)
{
    Menu* menu = StartMenu();
    // White appears in none of the pictures, so a matching colour below must come from Draw and
    // not from an earlier frame.
    SDL_FillRect(screen, nullptr, 0xFFFFFFFF);
    menu->Draw(screen);
    EXPECT_EQ(test::PixelAt(screen, 0, 0), 0x223344u);
    EXPECT_EQ(test::PixelAt(screen, 209, 180), 0x223344u);
    EXPECT_EQ(test::PixelAt(screen, 210, 180), 0x00AA00u);
    EXPECT_EQ(test::PixelAt(screen, 210 + PLAY_W - 1, 180 + PLAY_H - 1), 0x00AA00u);
    EXPECT_EQ(test::PixelAt(screen, 210 + PLAY_W, 180), 0x223344u);
    EXPECT_EQ(test::PixelAt(screen, 210, 380), 0xAA0000u);
    EXPECT_EQ(test::PixelAt(screen, 210 + EXIT_W - 1, 380 + EXIT_H - 1), 0xAA0000u);
    EXPECT_EQ(test::PixelAt(screen, 210, 380 + EXIT_H), 0x223344u);
}

TEST_F(MenuTest, AButtonIsLitWhileThePointerIsOverIt)
{
    data.WriteImage("menu_play_lit.png", PLAY_W, PLAY_H, 0x00FF00);
    data.WriteImage("menu_exit_lit.png", EXIT_W, EXIT_H, 0xFF0000);
    Menu* menu = StartMenu();
    struct Case {
        int x, y;
        Uint32 play, exit;
        bool redrawn; // since the case before
    } cases[] = {
        {400, 300, 0x00AA00, 0xAA0000, false},
        {210, 180, 0x00FF00, 0xAA0000, true},
        {210 + PLAY_W - 1, 180 + PLAY_H - 1, 0x00FF00, 0xAA0000, false},
        {210 + PLAY_W, 180, 0x00AA00, 0xAA0000, true},
        {215, 390, 0x00AA00, 0xFF0000, true},
        {215, 180, 0x00FF00, 0xAA0000, true},
        {0, 0, 0x00AA00, 0xAA0000, true},
    };
    // The first Draw gives PictureUnchanged a frame to compare with; the first case then moves
    // over empty background and expects no change.
    menu->Draw(screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at (" << c.x << ", " << c.y << ")");
        SDL_Event motion = test::MotionEvent(c.x, c.y);
        menu->Update(motion);
        // Asked between Update and Draw, as drawing makes the picture count as unchanged again.
        // Moving from (210, 180) to (332, 224) stays on Play and needs no new frame, but x = 333
        // leaves it and does.
        EXPECT_EQ(menu->PictureUnchanged(), !c.redrawn);
        menu->Draw(screen);
        EXPECT_TRUE(menu->PictureUnchanged());
        // Both probes lie one pixel inside a button's corner, so every case checks both buttons,
        // including the one the pointer has just left.
        EXPECT_EQ(test::PixelAt(screen, 211, 181), c.play);
        EXPECT_EQ(test::PixelAt(screen, 211, 381), c.exit);
    }
    // Lit or not, a click does what it did.
    SDL_Event over = test::MotionEvent(215, 390);
    menu->Update(over);
    SDL_Event click = Click(215, 390);
    menu->Update(click);
    EXPECT_EQ(currentState, nullptr);

    // A lit picture that does not fit the button is not used.
    data.WriteImage("menu_play_lit.png", PLAY_W + 1, PLAY_H, 0x00FF00);
    menu = StartMenu();
    SDL_Event onPlay = test::MotionEvent(215, 185);
    menu->Update(onPlay);
    // The hover is still tracked; it is just the picture that stays plain, because 124 pixels do
    // not match the button's 123.
    EXPECT_EQ(menu->hover, Menu::HOVER_PLAY);
    menu->Draw(screen);
    EXPECT_EQ(test::PixelAt(screen, 211, 181), 0x00AA00u);
}

TEST_F(MenuTest, AMissingButtonIsNotClickable)
{
    struct Case {
        const char* missing;
        bool playWorks, exitWorks;
    };
    const Case cases[] = {
        {"menu_play.png", false, true},
        {"menu_exit.png", true, false},
        {"menu_bg.png", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // The case before removed one of these files, so all three are written again before the
        // next is taken away.
        data.WriteImage("menu_bg.png", 800, 600, 0x223344);
        data.WriteImage("menu_play.png", PLAY_W, PLAY_H, 0x00AA00);
        data.WriteImage("menu_exit.png", EXIT_W, EXIT_H, 0xAA0000);
        data.Remove(c.missing);
        for (bool play : {true, false}) {
            Menu* menu = StartMenu();
            // Drawing before the click also exercises Draw with a picture missing.
            menu->Draw(screen);
            SDL_Event click = play ? Click(210, 180) : Click(210, 380);
            menu->Update(click);
            bool works = play ? c.playWorks : c.exitWorks;
            // Leaving the menu counts as working: Play leads to another screen and Exit to none,
            // and both differ from menu.
            EXPECT_EQ(currentState != menu, works) << (play ? "Play" : "Exit");
            SetState(nullptr, true);
            transition = false;
        }
    }
}

TEST_F(MenuTest, AMenuWithoutAnyImageDrawsNothingAndIgnoresClicks)
{
    for (const char* name : {"menu_bg.png", "menu_play.png", "menu_exit.png"})
        data.Remove(name);
    Menu* menu = StartMenu();
    SDL_FillRect(screen, nullptr, 0xFFFFFFFF);
    menu->Draw(screen);
    EXPECT_EQ(test::PixelAt(screen, 210, 180), 0xFFFFFFu);
    // The rows take in both buttons' usual places, 180 and 200 for Play, 380 and 400 for Exit,
    // plus the top and bottom rows of an 800 x 600 picture.
    for (Uint16 y : {0, 180, 200, 380, 400, 599}) {
        SDL_Event click = Click(210, y);
        menu->Update(click);
    }
    EXPECT_EQ(currentState, menu);
}

} // namespace
