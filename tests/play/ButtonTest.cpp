/*
 * Checks a HUD button's hit test, switching, enabling and drawing through the real SDL event
 * queue. Mouse events are pushed, then Feed polls them and passes them to the button, which
 * answers with user events: code 1 for on, 0 for off, and data1 pointing to the button. Feed sets
 * those answers aside and TakeNotifications hands them out once. Clicks are counted by the sounds
 * still playing.
 */
#include "play/Button.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "support/Events.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace {

// Frame 0 and 1 of the synthetic "button" sprite and the synthetic icon.
constexpr Uint32 BUTTON_OFF = 0x104080;
constexpr Uint32 BUTTON_ON = 0x204080;
constexpr Uint32 ICON = 0x0000FF;

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.WriteGameAssets();
        // The click has to be long enough to be still playing when SoundsPlaying is read; with a
        // short one the counts would depend on timing.
        test::WriteLongSound(dir, "click.ogg");
        // Events left in the queue by an earlier test would otherwise be taken for this test's
        // input or notifications.
        test::DrainEvents();
    }
    void TearDown() override
    {
        // Channel -1 means all channels, so no long click plays on into the next test's count.
        Mix_HaltChannel(-1);
        test::DrainEvents();
    }

    // The notifications pushed so far, taken out of the queue.
    std::vector<SDL_UserEvent> TakeNotifications()
    {
        SDL_Event e;
        // Calls such as Activate push straight to the queue without going through Feed, so it is
        // emptied here too. Other events found on the way are dropped.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_USEREVENT)
                pending.push_back(e.user);
        }
        std::vector<SDL_UserEvent> out;
        // The swap leaves pending empty, so a notification is returned by one call only.
        out.swap(pending);
        return out;
    }

    // Polls the queue as the main loop does and hands the input to the
    // button; its notifications are kept for TakeNotifications.
    void Feed(Button& b)
    {
        SDL_Event e;
        // A notification pushed by b.Update joins the queue while this loop is running, and the
        // same loop picks it up.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_USEREVENT)
                pending.push_back(e.user);
            else
                b.Update(e);
        }
    }

    std::vector<SDL_UserEvent> pending;
    test::TempDataDir dir;
};

TEST_F(ButtonTest, HitTestSubtractsTheOffsetAndLeavesRightAndBottomEdgesOutside)
{
    struct Case {
        int x, y;
        Uint8 button;
        bool hits;
    } cases[] = {
        {615, 101, SDL_BUTTON_LEFT, true},   // top-left pixel
        {654, 140, SDL_BUTTON_LEFT, true},   // bottom-right pixel
        {655, 101, SDL_BUTTON_LEFT, false},  // right edge
        {615, 141, SDL_BUTTON_LEFT, false},  // bottom edge
        {614, 120, SDL_BUTTON_LEFT, false},  // left of it
        {630, 100, SDL_BUTTON_LEFT, false},  // above it
        {15, 101, SDL_BUTTON_LEFT, false},   // where it would be without the offset
        {630, 120, SDL_BUTTON_RIGHT, false}, // right button inside
        {630, 120, SDL_BUTTON_MIDDLE, false},
    };
    // The button covers x 615 to 654 and y 101 to 140 in the window: its place (15, 101) plus the
    // offset (600, 0), with 40 pixels each way.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " button " << int(c.button));
        // A new button for each case starts switched off, so an earlier hit cannot pass for this
        // one.
        Button b({15, 101}, {40, 40}, {600, 0}, "move", false);
        test::PushPress(c.x, c.y, c.button);
        Feed(b);
        EXPECT_EQ(b.active, c.hits);
        EXPECT_EQ(TakeNotifications().size(), c.hits ? 1u : 0u);
    }

    // Motion over the button is not a click.
    Button b({15, 101}, {40, 40}, {600, 0}, "move", false);
    test::PushMotion(630, 120);
    Feed(b);
    EXPECT_FALSE(b.active);
}

TEST_F(ButtonTest, NonTogglingButtonSwitchesOnOnceAndIsSilentAfterwards)
{
    Button b({15, 101}, {40, 40}, {600, 0}, "move", false);
    test::PushPress(630, 120, SDL_BUTTON_LEFT);
    Feed(b);
    auto notes = TakeNotifications();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, 1);
    EXPECT_EQ(notes[0].data1, &b);
    EXPECT_EQ(test::SoundsPlaying(), 1);
    EXPECT_EQ(b.sprite.GetFrame(), 1u);

    test::PushPress(630, 120, SDL_BUTTON_LEFT);
    Feed(b);
    EXPECT_TRUE(b.active);
    EXPECT_TRUE(TakeNotifications().empty());
    // Still the first click alone: the second press added no sound.
    EXPECT_EQ(test::SoundsPlaying(), 1);
}

TEST_F(ButtonTest, TogglingButtonReportsOnThenOffWithAClickEach)
{
    Button b({15, 189}, {40, 40}, {600, 0}, "track", true);
    // Both presses are queued before Feed runs, so one pass over the queue must switch the button
    // on and then off again, in that order.
    test::PushPress(630, 200, SDL_BUTTON_LEFT);
    test::PushPress(630, 200, SDL_BUTTON_LEFT);
    Feed(b);
    auto notes = TakeNotifications();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].code, 1);
    EXPECT_EQ(notes[1].code, 0);
    EXPECT_EQ(notes[0].data1, &b);
    EXPECT_EQ(notes[1].data1, &b);
    EXPECT_EQ(test::SoundsPlaying(), 2);
    EXPECT_FALSE(b.active);
    EXPECT_EQ(b.sprite.GetFrame(), 0u);
}

TEST_F(ButtonTest, ActivateAndDeactivateNotifyOnlyWhenAskedAndOnlyOnAChange)
{
    Button b({15, 101}, {40, 40}, {600, 0}, "move", false);
    // With false the state and the frame change, but there is no notification and no click.
    b.Activate(false);
    EXPECT_TRUE(b.active);
    EXPECT_EQ(b.sprite.GetFrame(), 1u);
    EXPECT_TRUE(TakeNotifications().empty());
    EXPECT_EQ(test::SoundsPlaying(), 0);

    b.Activate(true); // already on
    EXPECT_TRUE(TakeNotifications().empty());
    EXPECT_EQ(test::SoundsPlaying(), 0);

    b.Deactivate(true);
    auto notes = TakeNotifications();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, 0);
    EXPECT_EQ(b.sprite.GetFrame(), 0u);
    // Switching off clicks just as switching on does.
    EXPECT_EQ(test::SoundsPlaying(), 1);

    b.Deactivate(true); // already off
    EXPECT_TRUE(TakeNotifications().empty());

    b.Activate(true);
    notes = TakeNotifications();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, 1);
    EXPECT_EQ(notes[0].data1, &b);

    b.Deactivate(false);
    EXPECT_FALSE(b.active);
    EXPECT_TRUE(TakeNotifications().empty());
    // The count includes the clicks of the two notified changes, off and on; the silent switch-off
    // adds none.
    EXPECT_EQ(test::SoundsPlaying(), 2);
}

TEST_F(ButtonTest, DisablingAButtonThatIsOnSwitchesItOffWithNotificationAndClick)
{
    Button b({15, 189}, {40, 40}, {600, 0}, "track", true);
    // Switched on silently, so the click sound is not loaded yet and its later presence must come
    // from SetEnabled.
    b.Activate(false);
    ASSERT_TRUE(sounds.find("click.ogg") == sounds.end());
    b.SetEnabled(false);
    EXPECT_FALSE(b.active);
    EXPECT_FALSE(b.enabled);
    EXPECT_EQ(b.sprite.GetFrame(), 0u);
    auto notes = TakeNotifications();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, 0);
    EXPECT_EQ(notes[0].data1, &b);
    EXPECT_TRUE(sounds.find("click.ogg") != sounds.end());
    EXPECT_EQ(test::SoundsPlaying(), 1);

    // Disabling again, and enabling, are silent.
    b.SetEnabled(false);
    // Enabling does not bring back the on state that disabling took away, so there is nothing to
    // report.
    b.SetEnabled(true);
    EXPECT_TRUE(TakeNotifications().empty());
    EXPECT_EQ(test::SoundsPlaying(), 1);
}

TEST_F(ButtonTest, DisablingAButtonThatIsOffIsSilentAndItThenIgnoresClicks)
{
    Button b({15, 189}, {40, 40}, {600, 0}, "track", true);
    b.SetEnabled(false);
    EXPECT_TRUE(TakeNotifications().empty());
    EXPECT_EQ(test::SoundsPlaying(), 0);

    test::PushPress(630, 200, SDL_BUTTON_LEFT);
    Feed(b);
    EXPECT_FALSE(b.active);
    EXPECT_TRUE(TakeNotifications().empty());

    // The press made while disabled is not remembered; a new one is needed to switch the button
    // on.
    b.SetEnabled(true);
    test::PushPress(630, 200, SDL_BUTTON_LEFT);
    Feed(b);
    EXPECT_TRUE(b.active);
    EXPECT_EQ(TakeNotifications().size(), 1u);
}

TEST_F(ButtonTest, DrawShowsTheFrameAndTheIconOnlyWhileEnabled)
{
    SDL_Surface* hud = CreateSurface(200, 600);
    Button b({15, 101}, {40, 40}, {600, 0}, "move", false);
    // Clearing first keeps an icon from an earlier draw from showing through when the next draw
    // leaves it out.
    auto draw = [&] {
        SDL_FillRect(hud, nullptr, 0);
        b.Draw(hud);
    };

    draw();
    // Drawing uses the button's own place in the HUD; the offset of 600 matters only for mouse
    // positions in the window.
    EXPECT_EQ(test::PixelAt(hud, 15, 101), BUTTON_OFF);
    EXPECT_EQ(test::PixelAt(hud, 17, 103), BUTTON_OFF); // the icon starts at +3
    EXPECT_EQ(test::PixelAt(hud, 18, 104), ICON);
    // The icon spans 34 pixels, from 18 to 51 across and 104 to 137 down, which leaves a border of
    // 3 on each side.
    EXPECT_EQ(test::PixelAt(hud, 51, 137), ICON);
    EXPECT_EQ(test::PixelAt(hud, 54, 140), BUTTON_OFF);
    EXPECT_EQ(test::PixelAt(hud, 55, 101), 0u);

    b.Activate(false);
    draw();
    EXPECT_EQ(test::PixelAt(hud, 15, 101), BUTTON_ON);
    EXPECT_EQ(test::PixelAt(hud, 30, 120), ICON);

    b.SetEnabled(false); // switches off as well
    draw();
    EXPECT_EQ(test::PixelAt(hud, 15, 101), BUTTON_OFF);
    // This pixel showed the icon a moment ago; a disabled button shows only its bare frame.
    EXPECT_EQ(test::PixelAt(hud, 30, 120), BUTTON_OFF);
    SDL_FreeSurface(hud);
}

TEST_F(ButtonTest, MissingIconAndMissingClickSoundAreSilent)
{
    // The files must go before the button is constructed, since its icon is checked right
    // afterwards.
    dir.Remove("gather_icon.png");
    dir.Remove("click.ogg");
    SDL_Surface* hud = CreateSurface(200, 600);
    Button b({145, 101}, {40, 40}, {600, 0}, "gather", false);
    EXPECT_EQ(b.icon, nullptr);
    b.Activate(true);
    b.Draw(hud);
    // The middle of the button, where an icon would be, shows the on frame instead.
    EXPECT_EQ(test::PixelAt(hud, 160, 120), BUTTON_ON);
    EXPECT_EQ(TakeNotifications().size(), 1u); // still reported
    EXPECT_TRUE(sounds.find("click.ogg") == sounds.end());
    SDL_FreeSurface(hud);
}

} // namespace
