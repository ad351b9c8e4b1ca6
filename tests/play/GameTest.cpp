// The playing screen's set-up and per-frame rules: start values, buttons
// enabled by copper and by the selected MCU, outcome timing, the electron step,
// the copper cap, scrolling and its clamp, and a selection that dies.
#include "play/Game.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "objects/MCU.h"
#include "objects/Oxygen.h"
#include "screens/GameOver.h"
#include "support/Events.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using test::Cell;
using test::LevelText;

// One electron and one oxygen far apart: nobody fights.
const std::string TWO_SIDES = LevelText(20, 19, {{2, 2, "e"}, {17, 16, "o"}});

// An MCU at (2, 2) whose ring is full: blocked terrain above and below, a
// track on a power station on its left, a track on a ground on its right.
// So it is powered and grounded, and no tile around it is free.
std::string RingLevel(std::initializer_list<Cell> changes)
{
    // The four tiles of the MCU are (2, 2) to (3, 3), and the power station at (1, 3) also fills
    // (1, 4), so neither (3, 2) nor (1, 4) needs an entry of its own. The list therefore covers
    // the whole 4 x 4 block from (1, 1) to (4, 4).
    std::vector<Cell> cells = {{1, 1, "1"}, {2, 1, "1"}, {3, 1, "1"}, {4, 1, "1"},
                               {1, 2, "t"}, {2, 2, "mc"}, {4, 2, "t"},
                               {1, 3, "p"}, {4, 3, "g"},
                               {2, 4, "1"}, {3, 4, "1"}, {4, 4, "1"}};
    // A change replaces the item of a cell already in the list. One whose coordinates are not
    // listed, such as (1, 4), matches nothing and is dropped without a message.
    for (const Cell& c : changes)
        for (Cell& cell : cells)
            if (cell.x == c.x && cell.y == c.y)
                cell.item = c.item;
    return LevelText(20, 19, cells);
}

// Adds lookups that answer for a tile or screen of the wrong kind instead of failing: UnitAt gives
// null for an empty tile or a building, IsGameOver gives false for any screen but the end screen.
// Tests that dereference UnitAt directly rely on the unit still standing on its starting tile.
class GameTest : public test::PlayFixture {
protected:
    Character::Character* UnitAt(Game* g, Coordinates t)
    {
        // The type tag is tested before the static_cast, which checks nothing itself.
        Object* o = g->GetLevel()->GetObject(t);
        return o && o->type == Object::CHARACTER ? static_cast<Character::Character*>(o) : nullptr;
    }
    // The end screen and whether it is the victory, told by its picture.
    static bool IsGameOver(bool* win)
    {
        // The cast gives null while a Game is current or when there is no screen at all. In that
        // case win is left unwritten, so callers give it a value first and assert on the result.
        auto* over = dynamic_cast<GameOver*>(currentState);
        if (!over || !over->image)
            return false;
        *win = test::PixelAt(over->image, 0, 0) == 0x00CC00;
        return true;
    }
};

TEST_F(GameTest, StartsWithItsFieldsHudLayoutAndMusic)
{
    // StartWritten is used here instead of Start because Start would write the assets again after
    // the music file. Both writes must come before the Game is built, since it loads from what the
    // directory holds at that moment.
    dir.WriteGameAssets(TWO_SIDES);
    test::WriteLongSound(dir, "music_game.mp3"); // a WAV that the mixer plays as music
    Game* g = StartWritten();

    EXPECT_EQ(game, g);
    EXPECT_EQ(g->camera.x, 0);
    EXPECT_EQ(g->camera.y, 0);
    EXPECT_EQ(g->mouse.x, 0);
    EXPECT_EQ(g->copper, 10u);
    EXPECT_EQ(g->maxCopper, 100u);
    EXPECT_EQ(g->selected, nullptr);
    EXPECT_EQ(g->outcomeTimer, 0u);
    EXPECT_EQ(g->buildMode, Game::BUILD_NONE);
    EXPECT_EQ(g->commandMode, Game::COMMAND_MOVE);
    EXPECT_EQ(g->portraitPosition.x, 130);
    EXPECT_EQ(g->portraitPosition.y, 6);
    // After the free first entry come the prices that the tests below meet as thresholds: 2 for a
    // track, 20 for a power station, 10 for a ground and 10 for an electron.
    EXPECT_EQ(std::vector<uint32_t>(Game::buildCosts, Game::buildCosts + 5),
              (std::vector<uint32_t>{0, 2, 20, 10, 10}));

    // The synthetic HUD is 200 x 600: the map view takes the rest of the window.
    ASSERT_NE(g->mapView, nullptr);
    ASSERT_NE(g->hudView, nullptr);
    EXPECT_EQ(g->mapView->w, 600);
    EXPECT_EQ(g->mapView->h, 600);
    EXPECT_EQ(g->hudView->w, 200);
    EXPECT_EQ(g->hudView->h, 600);

    EXPECT_EQ(g->copperGauge.position.x, 140);
    EXPECT_EQ(g->copperGauge.position.y, 180);
    EXPECT_EQ(g->copperGauge.size.w, 40u);
    EXPECT_EQ(g->copperGauge.size.h, 400u);
    EXPECT_EQ(g->lifeGauge.size.w, 90u);

    // Positions are relative to the HUD, and the offset of 600 is the width of the map view to its
    // left. PushClickOn adds both and half of the 40 pixel size: the move button is clicked at 600
    // + 15 + 20 = 635, 101 + 20 = 121.
    struct Expected {
        Button* button;
        int x, y;
        bool toggle, active;
    } buttons[] = {
        {&g->moveButton, 15, 101, false, true},    {&g->attackButton, 80, 101, false, false},
        {&g->gatherButton, 145, 101, false, false}, {&g->trackButton, 15, 189, true, false},
        {&g->powerButton, 15, 237, true, false},   {&g->groundButton, 15, 285, true, false},
        {&g->electronButton, 15, 381, false, false},
    };
    for (const Expected& e : buttons) {
        SCOPED_TRACE(testing::Message() << "button at " << e.x << "," << e.y);
        EXPECT_EQ(e.button->position.x, e.x);
        EXPECT_EQ(e.button->position.y, e.y);
        EXPECT_EQ(e.button->size.w, 40u);
        EXPECT_EQ(e.button->size.h, 40u);
        EXPECT_EQ(e.button->offset.x, 600);
        EXPECT_EQ(e.button->offset.y, 0);
        EXPECT_EQ(e.button->toggle, e.toggle);
        EXPECT_EQ(e.button->active, e.active);
        // Even the power button is enabled here, though 10 copper cannot pay its 20. Prices are
        // first applied by an update, which the next test runs.
        EXPECT_TRUE(e.button->enabled);
    }
    // The move button was switched on silently.
    EXPECT_TRUE(test::QueuedEvents().empty());

    EXPECT_NE(music, nullptr);
    // A volume of -1 asks SDL_mixer for the current value without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), 50);
}

TEST_F(GameTest, FirstUpdateEnablesTheBuildButtonsThatTheCopperPays)
{
    // The 10 copper of a new game pay for a track (2) and a ground (10) but not for a power
    // station (20). The electron button stays disabled although 10 would be enough, because no MCU
    // is selected.
    Game* g = Start(TWO_SIDES);
    Frame(16);
    EXPECT_EQ(g->copper, 10u);
    EXPECT_TRUE(g->moveButton.active);
    EXPECT_TRUE(g->trackButton.enabled);
    EXPECT_FALSE(g->powerButton.enabled);
    EXPECT_TRUE(g->groundButton.enabled);
    EXPECT_FALSE(g->electronButton.enabled);
    EXPECT_TRUE(test::QueuedEvents().empty()); // none of them was on

    // The amounts sit on both sides of each price: 1 and 2, 9 and 10, 19 and 20. One Game serves
    // all of them, so the buttons must follow the copper down from 10 to 0 as well as up again.
    struct Case {
        uint32_t copper;
        bool track, power, ground;
    } cases[] = {
        {0, false, false, false}, {1, false, false, false}, {2, true, false, false},
        {9, true, false, false},  {10, true, false, true},  {19, true, false, true},
        {20, true, true, true},   {100, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "copper " << c.copper);
        g->copper = c.copper;
        Frame(16);
        EXPECT_EQ(g->trackButton.enabled, c.track);
        EXPECT_EQ(g->powerButton.enabled, c.power);
        EXPECT_EQ(g->groundButton.enabled, c.ground);
    }
}

TEST_F(GameTest, ElectronButtonNeedsAPoweredAndGroundedSelectedMcuAndTenCopper)
{
    // Each failing case takes away one condition from the first: one copper, the power station,
    // the ground, or the selection of the MCU itself. A track is selectable but does not count,
    // and (8, 8) is an open tile with nothing on it.
    struct Case {
        const char* what;
        std::string level;
        Coordinates select; // tile clicked
        uint32_t copper;
        bool enabled;
    } cases[] = {
        {"grounded and powered MCU", RingLevel({}), {2, 2}, 10, true},
        {"the same with 9 copper", RingLevel({}), {3, 3}, 9, false},
        {"MCU without its power station", RingLevel({{1, 3, "0"}}), {2, 2}, 10, false},
        {"MCU without its ground", RingLevel({{4, 3, "0"}}), {2, 2}, 10, false},
        {"a track selected", RingLevel({}), {1, 2}, 10, false},
        {"nothing selected", RingLevel({}), {8, 8}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game* g = Start(c.level);
        g->copper = c.copper;
        // Frame polls the queue before it updates, so this one frame both selects what was clicked
        // and sets the button from the new selection.
        test::PushClickTile(c.select, g->camera);
        Frame(16);
        EXPECT_EQ(g->electronButton.enabled, c.enabled);
    }

    // Switched on and then disabled for lack of copper, it turns itself off.
    Game* g = Start(RingLevel({}));
    test::PushClickTile({2, 2}, g->camera);
    Frame(16);
    ASSERT_TRUE(g->electronButton.enabled);
    g->electronButton.Activate(false);
    // One less than the price of 10, while the MCU stays selected, powered and grounded. Copper is
    // thus the sole reason for the change.
    g->copper = 9;
    Frame(16);
    EXPECT_FALSE(g->electronButton.enabled);
    EXPECT_FALSE(g->electronButton.active);
    // Frame empties the queue before the update, so the single event found here was pushed by the
    // update itself. It carries the address of the button that went off in data1, with code 0.
    auto queued = test::QueuedEvents();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].user.code, 0);
    EXPECT_EQ(queued[0].user.data1, &g->electronButton);
}

TEST_F(GameTest, OutcomeSwitchesInTheFirstFrameAfterMoreThanTwoSeconds)
{
    // A win needs no living oxygen, whether or not an electron survives. That is why the case
    // where both die, and the level without anyone, count as victories, and a defeat requires a
    // living oxygen.
    struct Case {
        const char* what;
        std::string level;
        bool killElectron, killOxygen;
        bool win;
    } cases[] = {
        {"last oxygen killed", TWO_SIDES, false, true, true},
        {"last electron killed", TWO_SIDES, true, false, false},
        {"both die in the same frame", TWO_SIDES, true, true, true},
        {"a level without oxygens", LevelText(20, 19, {{2, 2, "e"}}), false, false, true},
        {"a level without anyone", LevelText(20, 19, {}), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game* g = Start(c.level);
        // While both sides live the timer is held at 0.
        for (int i = 0; i < 30 && c.level == TWO_SIDES; ++i) {
            // Thirty frames of 100 ms make 3000 ms, more than the limit of 2000, so a timer that
            // ran here would have ended the game. Levels that lack a side from the start skip this
            // loop, because their timer starts with the first update.
            Frame(100);
            ASSERT_EQ(currentState, g);
            EXPECT_EQ(g->outcomeTimer, 0u);
        }
        // The deaths happen between frames, so the very next update already counts its full 100 ms
        // and twenty of them give exactly 2000.
        if (c.killElectron)
            UnitAt(g, {2, 2})->SetLife(0, false);
        if (c.killOxygen)
            UnitAt(g, {17, 16})->SetLife(0, false);

        for (int i = 0; i < 20; ++i) // 2000 ms exactly is not enough
            Frame(100);
        ASSERT_EQ(currentState, g);
        EXPECT_EQ(g->outcomeTimer, 2000u);
        EXPECT_FALSE(transition);

        // The timer reaches 2016, the first value above 2000. From here on g must not be used, as
        // the switch has destroyed the Game.
        Frame(16);
        bool win = false;
        ASSERT_TRUE(IsGameOver(&win));
        EXPECT_EQ(win, c.win);
        EXPECT_EQ(game, nullptr); // the Game is gone
        EXPECT_TRUE(transition);  // with the fade-out
        // Frame and PumpEvents hand nothing to the screen while transition is set, so a flag left
        // on would stall the Game of the next case.
        transition = false;
    }
}

TEST_F(GameTest, TheTimerRestartsWhenBothSidesAreAliveAgain)
{
    Game* g = Start(TWO_SIDES);
    UnitAt(g, {17, 16})->SetLife(0, false);
    // Fifteen frames of 100 ms stop 500 ms short of the limit, so the Game is still current when
    // the oxygen is added.
    for (int i = 0; i < 15; ++i)
        Frame(100);
    EXPECT_EQ(g->outcomeTimer, 1500u);
    // A new oxygen appears: both sides are alive again.
    g->GetLevel()->AddObject(new Character::Oxygen({17, 10}));
    Frame(100);
    // A timer that merely paused would still show 1500, and one that ran on 1600. Zero means that
    // the full two seconds must pass again after the next death.
    EXPECT_EQ(g->outcomeTimer, 0u);
    EXPECT_EQ(currentState, g);
}

// One probed tile as the electron step prints it. Object is 1 when something stands there and free
// is 1 when the tile can be built on: blocked terrain gives 0 0, an occupied tile 1 0, an open one
// 0 1 and a wreck 1 1.
struct Check {
    int x, y, object, free;
};

// Rebuilds the printed text exactly, line breaks included. The check {2, 1, 0, 1} becomes
// "Checking coords: 2x1" followed by "  0 1".
std::string CheckLines(std::initializer_list<Check> checks)
{
    // The heading is printed once for each search. A step that is refused before searching prints
    // nothing, so those cases expect an empty string and not CheckLines with an empty list.
    std::string out = "Building electron...\n";
    for (const Check& c : checks) {
        out += "Checking coords: " + std::to_string(c.x) + "x" + std::to_string(c.y) + "\n";
        out += "  " + std::to_string(c.object) + " " + std::to_string(c.free) + "\n";
    }
    return out;
}

TEST_F(GameTest, ElectronStepSearchesTheRingInRowOrderAndBuildsOnTheFirstFreeTile)
{
    // The search covers the 4 x 4 block around the MCU, the four tiles of the MCU included, and
    // stops after the first free one. With (2, 1) and (3, 4) both open it prints two checks and
    // builds on (2, 1). The pair 1 0 at (1, 4) is the lower half of the power station.
    struct Case {
        const char* what;
        std::string level;
        uint32_t copper;
        bool selectMcu;
        std::string output;
        bool built;
        Coordinates at;
    } cases[] = {
        {"full ring", RingLevel({}), 10, true,
         CheckLines({{1, 1, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}, {4, 1, 0, 0},
                     {1, 2, 1, 0}, {2, 2, 1, 0}, {3, 2, 1, 0}, {4, 2, 1, 0},
                     {1, 3, 1, 0}, {2, 3, 1, 0}, {3, 3, 1, 0}, {4, 3, 1, 0},
                     {1, 4, 1, 0}, {2, 4, 0, 0}, {3, 4, 0, 0}, {4, 4, 0, 0}}),
         false, {}},
        {"the last tile free", RingLevel({{4, 4, "0"}}), 10, true,
         CheckLines({{1, 1, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}, {4, 1, 0, 0},
                     {1, 2, 1, 0}, {2, 2, 1, 0}, {3, 2, 1, 0}, {4, 2, 1, 0},
                     {1, 3, 1, 0}, {2, 3, 1, 0}, {3, 3, 1, 0}, {4, 3, 1, 0},
                     {1, 4, 1, 0}, {2, 4, 0, 0}, {3, 4, 0, 0}, {4, 4, 0, 1}}),
         true, {4, 4}},
        {"two free tiles: the first in row order", RingLevel({{3, 4, "0"}, {2, 1, "0"}}), 25, true,
         CheckLines({{1, 1, 0, 0}, {2, 1, 0, 1}}), true, {2, 1}},
        {"not enough copper", RingLevel({{4, 4, "0"}}), 9, true, "", false, {}},
        {"no MCU selected", RingLevel({{4, 4, "0"}}), 10, false, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game* g = Start(c.level);
        test::PushClickTile({2, 2}, g->camera);
        Frame(16);
        ASSERT_TRUE(g->electronButton.enabled);
        // PumpEvents alone handles the click and enters the build mode without an update. The
        // search belongs to the update, which leaves a gap in which the test can change the copper
        // and the selection.
        test::PushClickOn(g->electronButton);
        PumpEvents();
        ASSERT_EQ(g->buildMode, Game::BUILD_ELECTRON);
        // What may change between the click and the next update: the copper
        // (a delivery, a purchase) and, for the test, the selection.
        g->copper = c.copper;
        if (!c.selectMcu)
            g->selected = nullptr;
        const size_t objects = g->GetLevel()->objects.size();

        // The capture surrounds a single update, so output from loading or selecting cannot mix
        // with the text of the search.
        test::StdoutCapture capture;
        capture.Start();
        Frame(16);
        std::string output = capture.Stop();
        EXPECT_EQ(output, c.output);

        // The button goes off whether or not anything was built, so a failed attempt is not
        // repeated in the next frame.
        EXPECT_FALSE(g->electronButton.active);
        // The price of 10 is taken when a unit appears: 25 leaves 15 and 10 leaves 0. A full ring
        // or a refused step costs nothing.
        EXPECT_EQ(g->copper, c.built ? c.copper - 10 : c.copper);
        EXPECT_EQ(g->GetLevel()->objects.size(), objects + (c.built ? 1 : 0));
        if (c.built) {
            Character::Character* unit = UnitAt(g, c.at);
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->characterType, Character::Character::ELECTRON);
            // The new unit is appended, so the order of the older objects does not change.
            EXPECT_EQ(g->GetLevel()->objects.back(), unit);
        }
        // The button's own notification ends the mode at the next poll.
        PumpEvents();
        EXPECT_EQ(g->buildMode, Game::BUILD_NONE);
        // The MCU stays selected.
        EXPECT_EQ(g->selected != nullptr, c.selectMcu);
    }
}

TEST_F(GameTest, ElectronIsBuiltOnAWreckWhichIsFinished)
{
    // The blocked tile at (3, 1) becomes a track, the one place in the ring that can turn into a
    // wreck without cutting the MCU off from its power or ground.
    Game* g = Start(RingLevel({{3, 1, "t"}}));
    Object* wreck = g->GetLevel()->GetObject({3, 1});
    ASSERT_NE(wreck, nullptr);
    wreck->SetLife(0, false);
    test::PushClickTile({2, 2}, g->camera);
    Frame(16);
    ASSERT_TRUE(g->electronButton.enabled);
    test::PushClickOn(g->electronButton);

    test::StdoutCapture capture;
    capture.Start();
    // The click, the change of mode and the search all fit in this frame. The search passes two
    // blocked tiles and stops at (3, 1), where it reports an object and a free tile at once.
    Frame(16);
    EXPECT_EQ(capture.Stop(), CheckLines({{1, 1, 0, 0}, {2, 1, 0, 0}, {3, 1, 1, 1}}));

    Character::Character* unit = UnitAt(g, {3, 1});
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->life, 10);
    // At life 0 the wreck stayed in the level through a whole frame. Building on it pushes its
    // life below 0, and the next update then takes it off the list.
    EXPECT_LT(wreck->life, 0);
    EXPECT_EQ(g->copper, 0u);
    Frame(16);
    const auto& objects = g->GetLevel()->objects;
    // The pointer is compared by value and no longer dereferenced, because the wreck has left the
    // level by now.
    EXPECT_EQ(std::count(objects.begin(), objects.end(), wreck), 0);
    EXPECT_EQ(g->GetLevel()->electronCount, 1);
    EXPECT_EQ(g->buildMode, Game::BUILD_NONE);
}

TEST_F(GameTest, AddCopperIsCappedAtTheMaximum)
{
    Game* g = Start(TWO_SIDES);
    // The pairs surround the cap: 94 + 5 stays at 99, 95 + 5 meets 100 exactly and 98 + 5 would be
    // 103. No frame runs in between, so the limit is kept by AddCopper itself.
    struct Case {
        uint32_t before, amount, after;
    } cases[] = {{98, 5, 100}, {95, 5, 100}, {94, 5, 99}, {0, 250, 100}, {100, 0, 100}, {10, 5, 15}};
    for (const Case& c : cases) {
        g->copper = c.before;
        g->AddCopper(c.amount);
        EXPECT_EQ(g->copper, c.after) << c.before << " + " << c.amount;
    }
}

TEST_F(GameTest, ArrowKeysScrollAtFourFifthsOfAPixelPerMillisecondWithinTheLevel)
{
    // The view is 600 pixels wide and high and a tile is 32, so 40 tiles allow scrolling to 1280 -
    // 600 = 680. Twenty frames of 80 pixels would reach 1600 and are stopped there. For 10 tiles
    // the far limit is 320 - 600 = -280, and it wins over the limit of 0, even with left and up
    // held or no key at all.
    struct Case {
        const char* what;
        int w, h;
        std::vector<SDLKey> keys;
        unsigned elapsed;
        int frames;
        Position camera;
    } cases[] = {
        {"right for 50 ms", 40, 40, {SDLK_RIGHT}, 50, 1, {40, 0}},
        {"down for 50 ms", 40, 40, {SDLK_DOWN}, 50, 1, {0, 40}},
        {"16 ms truncate to 12 px", 40, 40, {SDLK_RIGHT, SDLK_DOWN}, 16, 1, {12, 12}},
        {"opposite keys cancel", 40, 40, {SDLK_LEFT, SDLK_RIGHT}, 50, 3, {0, 0}},
        {"left stops at 0", 40, 40, {SDLK_LEFT, SDLK_UP}, 100, 3, {0, 0}},
        {"right and down stop at the far edge", 40, 40, {SDLK_RIGHT, SDLK_DOWN}, 100, 20,
         {1280 - 600, 1280 - 600}},
        {"a level smaller than the view", 10, 10, {}, 16, 1, {320 - 600, 320 - 600}},
        {"smaller, with left and up held", 10, 10, {SDLK_LEFT, SDLK_UP}, 100, 2,
         {320 - 600, 320 - 600}},
        {"narrow and tall", 10, 40, {SDLK_DOWN}, 100, 2, {320 - 600, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sides alive, far apart: the outcome never interrupts.
        Game* g = Start(LevelText(c.w, c.h, {{0, 0, "e"}, {c.w - 1, c.h - 1, "o"}}));
        // Scrolling reads the held keys from SDL's key state array, so they are set there once and
        // last for all frames of the case.
        for (SDLKey k : c.keys)
            test::SetKey(k, true);
        for (int i = 0; i < c.frames; ++i)
            Frame(c.elapsed);
        // The array belongs to SDL and outlives the Game, so a key left held would also scroll the
        // next case.
        for (SDLKey k : c.keys)
            test::SetKey(k, false);
        EXPECT_EQ(g->camera.x, c.camera.x);
        EXPECT_EQ(g->camera.y, c.camera.y);
    }
}

TEST_F(GameTest, ASelectedObjectThatDiesIsDropped)
{
    Game* g = Start(TWO_SIDES);
    test::PushClickTile({2, 2}, g->camera);
    Frame(16);
    Object* electron = g->GetLevel()->GetObject({2, 2});
    ASSERT_EQ(g->selected, electron);
    // A second frame without input shows that the selection lasts while the object lives, so its
    // loss below comes from the death.
    Frame(16);
    EXPECT_EQ(g->selected, electron);
    electron->SetLife(0, false);
    // One update is enough to clear the pointer, before the Game can go on using an object that is
    // dead.
    Frame(16);
    EXPECT_EQ(g->selected, nullptr);
}

} // namespace
