// The pause: P, the Pause key and a minimised window stop every unit, timer
// and purchase; orders given meanwhile wait for play to go on; the map says so.
#include "play/Game.h"

#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Character.h"
#include "objects/MCU.h"
#include "support/Events.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Unit = Character::Character;

// 20 x 19 tiles, unscrolled.
//   (2,2) electron walking   (5,5) electron gathering at the mine (6,5)
//   (12,12) electron and (13,12) oxygen fighting   (2,14) MCU, wired by hand
//   (16,2) oxygen far from everything
const std::string PAUSE_LEVEL = test::LevelText(20, 19,
                                                {{2, 2, "e"},
                                                 {5, 5, "e"},
                                                 {6, 5, "mi"},
                                                 {12, 12, "e"},
                                                 {13, 12, "o"},
                                                 {2, 14, "mc"},
                                                 {16, 2, "o"}});

// The level gets one unit walking, one gathering and two fighting, so a pause has each kind of
// progress to hold still. Now() copies the numbers that passing time would change, and tests
// compare the copies taken before and after a run of paused frames. Key() and PumpEvents() deliver
// input without a game update, while Frame() also lets time pass.
class GamePauseTest : public test::PlayFixture {
protected:
    // The units are looked up by their starting tiles, so this has to happen before the orders and
    // the first frame can move them away.
    void SetUp() override
    {
        PlayFixture::SetUp();
        g = Start(PAUSE_LEVEL);
        level = g->GetLevel();
        walker = Get({2, 2});
        gatherer = Get({5, 5});
        fighter = Get({12, 12});
        oxygen = Get({13, 12});
        mcu = dynamic_cast<Building::MCU*>(level->GetObject({2, 14}));
        ASSERT_NE(mcu, nullptr);
        walker->GoTo({2, 16}, false);
        gatherer->Gather(level->GetObject({6, 5}));
        fighter->life = 9; // the fight lasts longer than the test
        // Neither fighter does damage, so the fight keeps running without a death that would
        // change the object list halfway through a test.
        oxygen->attackDamage = 0;
        oxygen->life = 100;
        fighter->attackDamage = 0;
        fighter->Attack(oxygen);
        Frame(50); // everything under way
    }

    // The tile must hold an object, because the result of GetObject is dereferenced without a null
    // check.
    Unit* Get(Coordinates t) const { return level->GetObject(t)->AsCharacter(); }
    // The key is handled before this returns and no time is simulated, so a snapshot taken right
    // after it shows the exact moment of the pause.
    void Key(SDLKey key)
    {
        test::PushKey(key, true);
        PumpEvents();
    }

    // What pausing must hold still.
    struct Still {
        // A flat list compared position by position: the numbers carry no labels, so Now() has to
        // push them in the same order each time.
        std::vector<int32_t> numbers;
        bool operator==(const Still& o) const { return numbers == o.numbers; }
    };
    Still Now() const
    {
        Still s;
        for (Object* o : level->objects) {
            s.numbers.push_back(o->position.x);
            s.numbers.push_back(o->position.y);
            s.numbers.push_back(o->life);
            s.numbers.push_back(static_cast<int32_t>(o->sprite.frame));
            s.numbers.push_back(static_cast<int32_t>(o->sprite.elapsed));
            // Objects that are not characters have no timers or path and add only their five
            // common numbers.
            if (const Unit* u = o->AsCharacter()) {
                s.numbers.push_back(static_cast<int32_t>(u->moveTimer));
                s.numbers.push_back(static_cast<int32_t>(u->attackTimer));
                s.numbers.push_back(static_cast<int32_t>(u->gatherTimer));
                s.numbers.push_back(static_cast<int32_t>(u->path.size()));
            }
        }
        // Running effects are not in level->objects, so their clocks have to be read separately.
        for (const Sprite& sp : level->oneShotSprites)
            s.numbers.push_back(static_cast<int32_t>(sp.elapsed));
        s.numbers.push_back(static_cast<int32_t>(level->objects.size()));
        s.numbers.push_back(static_cast<int32_t>(g->copper));
        s.numbers.push_back(static_cast<int32_t>(g->outcomeTimer));
        return s;
    }

    Game* g = nullptr;
    Level* level = nullptr;
    Unit *walker = nullptr, *gatherer = nullptr, *fighter = nullptr, *oxygen = nullptr;
    Building::MCU* mcu = nullptr;
};

// Both keys go through the same game one after the other, so the second pass starts with the units
// 2250 ms further on than the first.
TEST_F(GamePauseTest, PAndThePauseKeyStopEveryUnitTimerAndIncomeUntilPressedAgain)
{
    for (SDLKey key : {SDLK_p, SDLK_PAUSE}) {
        SCOPED_TRACE(key);
        Key(key);
        ASSERT_TRUE(g->IsPaused());
        const Still before = Now();
        for (int i = 0; i < 60; ++i) // three seconds
            Frame(50);
        EXPECT_TRUE(Now() == before);
        Key(key);
        EXPECT_FALSE(g->IsPaused());
        const Position at = walker->position;
        const uint32_t copper = g->copper;
        // 45 frames of 50 ms make 2250 ms, in which copper must rise by exactly 5 in either pass.
        // Changing the number of frames or the gathering pace can shift the payment out of this
        // window.
        for (int i = 0; i < 45; ++i)
            Frame(50);
        EXPECT_NE(walker->position.y, at.y) << "walking again";
        EXPECT_EQ(g->copper, copper + 5) << "gathering again";
    }
}

// The click on the button only sets the build mode; the unit and its price are due in the first
// update after the pause.
TEST_F(GamePauseTest, AnElectronPaidForWhilePausedIsBuiltWhenPlayGoesOn)
{
    g->selected = mcu;
    mcu->powered = mcu->grounded = true; // wired by hand, after the first connection pass
    Frame(); // the electron button is enabled for the selected, wired MCU
    ASSERT_TRUE(g->electronButton.enabled);
    Key(SDLK_p);
    test::PushClickOn(g->electronButton);
    PumpEvents();
    ASSERT_EQ(g->buildMode, Game::BUILD_ELECTRON);
    // Taken after the click, so the 20 paused frames are checked for a delayed purchase.
    const size_t objects = level->objects.size();
    const uint32_t copper = g->copper;
    for (int i = 0; i < 20; ++i)
        Frame(50);
    EXPECT_EQ(level->objects.size(), objects);
    EXPECT_EQ(g->copper, copper);
    Key(SDLK_p);
    Frame();
    EXPECT_EQ(level->objects.size(), objects + 1);
    EXPECT_EQ(g->copper, copper - Game::buildCosts[Game::BUILD_ELECTRON]);
}

// The Electron button follows the selection while paused too: a wired MCU
// picked after pausing takes the order, anything else picked instead is
// refused at once with its reason.
TEST_F(GamePauseTest, TheElectronButtonFollowsASelectionMadeWhilePaused)
{
    // Set once for both cases, so only the selection decides whether the button accepts the order.
    mcu->powered = mcu->grounded = true;
    struct Case {
        const char* what;
        bool mcuBefore, mcuAfter;
        int32_t buildMode, sign;
    } cases[] = {
        {"MCU picked while paused", false, true, Game::BUILD_ELECTRON, Game::SIGN_NONE},
        {"MCU let go while paused", true, false, Game::BUILD_NONE, Game::SIGN_SELECT_MCU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cast gives both branches a common pointer type, as MCU and Unit pointers do not
        // convert to each other.
        g->selected = c.mcuBefore ? static_cast<Object*>(mcu) : walker;
        Frame();
        Key(SDLK_p);
        ASSERT_TRUE(g->IsPaused());
        g->selected = c.mcuAfter ? static_cast<Object*>(mcu) : walker;
        // The button has to pick up the new selection during a paused frame, before the click
        // arrives.
        Frame(50);
        test::PushClickOn(g->electronButton);
        PumpEvents();
        EXPECT_EQ(g->buildMode, c.buildMode);
        EXPECT_EQ(g->refusal.sign, c.sign);
        // Leaves the build mode that the first case switched on. The button reports back through
        // the event queue, so the queue is polled again before the next case.
        g->electronButton.Deactivate(true);
        PumpEvents();
        // A refusal left standing would be read as the result of the next case.
        g->refusal = Game::Refusal{};
        Key(SDLK_p);
    }
}

// The build mode chosen during the pause survives it: the second tile click places the track
// without another click on the button, and the price of one track is taken over both clicks.
TEST_F(GamePauseTest, NothingIsPlacedWhilePausedAndBuildModesStillSwitch)
{
    Key(SDLK_p);
    test::PushClickOn(g->trackButton);
    PumpEvents();
    ASSERT_EQ(g->buildMode, Game::BUILD_TRACK);
    const uint32_t copper = g->copper;
    test::PushClickTile({8, 8}, g->camera);
    PumpEvents();
    EXPECT_EQ(level->GetObject({8, 8}), nullptr);
    EXPECT_EQ(g->copper, copper);
    Key(SDLK_p);
    test::PushClickTile({8, 8}, g->camera);
    PumpEvents();
    EXPECT_NE(level->GetObject({8, 8}), nullptr);
    EXPECT_EQ(g->copper, copper - Game::buildCosts[Game::BUILD_TRACK]);
}

// The orders are recorded at once, as attackTarget shows, but neither movement nor damage follows
// until the pause ends.
TEST_F(GamePauseTest, OrdersGivenWhilePausedTakeEffectWhenPlayGoesOn)
{
    Key(SDLK_p);
    test::PushClickTile({2, 2}, g->camera); // the walker, between its first two tiles
    PumpEvents();
    Unit* picked = g->selected ? g->selected->AsCharacter() : nullptr;
    ASSERT_EQ(picked, walker);
    // A plain order comes first, and the attack order that follows has to replace it.
    test::PushClickTile({9, 2}, g->camera, SDL_BUTTON_RIGHT);
    test::PushKey(SDLK_a);
    PumpEvents();
    // Sent only after the A key has been polled, so that the attack mode is already on when the
    // right click is handled.
    test::PushClickTile({16, 2}, g->camera, SDL_BUTTON_RIGHT); // attack the far oxygen
    PumpEvents();
    Unit* far = Get({16, 2});
    EXPECT_EQ(walker->attackTarget, far);
    // Taken after the orders, since giving them may itself change the walker's path.
    const Still before = Now();
    for (int i = 0; i < 40; ++i)
        Frame(50);
    EXPECT_TRUE(Now() == before) << "the order waits";
    EXPECT_EQ(far->life, 2);

    Key(SDLK_p);
    // At most 200 frames, or 10 seconds, for the walk and the fight. The loop ends early on the
    // kill, and a dead object is not freed while the game runs, so far can still be read.
    for (int i = 0; i < 200 && far->life > 0; ++i)
        Frame(50);
    EXPECT_LE(far->life, 0) << "the order was carried out";
}

TEST_F(GamePauseTest, AMinimisedWindowPausesAndStaysPausedUntilThePlayerResumes)
{
    // SDL reports the affected states as bits and a gain of 0 for a loss. Only a loss that
    // includes SDL_APPACTIVE pauses; losing the keyboard or mouse focus alone does not.
    struct Case {
        const char* what;
        Uint8 state, gain;
        bool pauses;
    } cases[] = {
        {"minimised", SDL_APPACTIVE, 0, true},
        {"minimised, focus lost too", SDL_APPACTIVE | SDL_APPINPUTFOCUS, 0, true},
        {"focus lost only", SDL_APPINPUTFOCUS, 0, false},
        {"pointer left the window", SDL_APPMOUSEFOCUS, 0, false},
        {"shown again", SDL_APPACTIVE, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Event e = test::Event(SDL_ACTIVEEVENT);
        e.active.state = c.state;
        e.active.gain = c.gain;
        test::Push(e);
        PumpEvents();
        EXPECT_EQ(g->IsPaused(), c.pauses);
        // P toggles, so it is pressed only after a case that paused; otherwise it would pause the
        // game for the next one.
        if (g->IsPaused())
            Key(SDLK_p);
    }

    test::PushIconified(true);
    PumpEvents();
    test::PushIconified(false);
    PumpEvents();
    const Still before = Now();
    for (int i = 0; i < 20; ++i)
        Frame(50);
    EXPECT_TRUE(g->IsPaused()) << "showing the window again does not resume";
    EXPECT_TRUE(Now() == before);
    Key(SDLK_p);
    EXPECT_FALSE(g->IsPaused());
}

TEST_F(GamePauseTest, TheMapShowsThePauseSignAndTheViewStillScrolls)
{
    // A level wider than the view, so the camera can move.
    PlayFixture::TearDown();
    // Called by its qualified name to skip the override above, which would start PAUSE_LEVEL
    // again. Only g is set anew: level and the unit pointers still refer to the first game and
    // must not be used below.
    PlayFixture::SetUp();
    g = Start(test::LevelText(40, 19, {{2, 2, "e"}, {30, 10, "o"}}));
    SDL_Surface* target = CreateSurface(800, 600);
    g->Draw(target);
    // Read before the pause, to check at the end that the sign leaves nothing behind.
    const Uint32 plain = test::PixelAt(g->mapView, 300, 40);
    Key(SDLK_p);
    g->Draw(target);
    // The synthetic sign is 200 x 60 in 0xE0E0E0, centred at the top of the view.
    EXPECT_EQ(test::PixelAt(g->mapView, 300, 40), 0xE0E0E0u);
    // The sign covers x 200 to 399 and y 24 to 83, which centres its 200 pixels in a view 600
    // wide. These two points are its opposite corners, and the next two lie one pixel outside its
    // left and lower edges.
    EXPECT_EQ(test::PixelAt(g->mapView, 200, 24), 0xE0E0E0u);
    EXPECT_EQ(test::PixelAt(g->mapView, 399, 83), 0xE0E0E0u);
    EXPECT_NE(test::PixelAt(g->mapView, 199, 40), 0xE0E0E0u);
    EXPECT_NE(test::PixelAt(g->mapView, 300, 84), 0xE0E0E0u);
    EXPECT_EQ(test::PixelAt(target, 300, 40), 0xE0E0E0u);

    // Scrolling reads the held state of the key instead of an event, so the key must be released
    // by hand or later frames would go on scrolling.
    test::SetKey(SDLK_RIGHT, true);
    Frame(50);
    test::SetKey(SDLK_RIGHT, false);
    EXPECT_EQ(g->camera.x, 40) << "the board can be looked over while paused";

    Key(SDLK_p);
    g->Draw(target);
    // The camera has moved since plain was read, so this relies on both spots of the board having
    // the same colour.
    EXPECT_EQ(test::PixelAt(g->mapView, 300, 40), plain);
    SDL_FreeSurface(target);
}

} // namespace
