// The playing screen's input handler, fed through SDL's event queue as the
// main loop feeds it: selection, orders, placement, the build and command
// button groups, the keyboard shortcuts, the mouse tile and Escape.
#include "play/Game.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "objects/Oxygen.h"
#include "screens/Menu.h"
#include "sprites/SpriteInfo.h"
#include "support/Events.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace {


// 20 x 19 tiles, so the 600 x 600 map view starts unscrolled and window
// pixels are map pixels. Far from the oxygen nothing of ours is in its reach.
//   (2,2) electron   (5,2) mine 2x2   (9,2) MCU 2x2   (2,5) blocked terrain
//   (4,6) track      (6,6) track, killed into a wreck by the fixture
//   (10,7) blocked terrain under the free (10,6)      (16,15) oxygen
const std::string INPUT_LEVEL = test::LevelText(
    20, 19,
    {{2, 2, "e"}, {5, 2, "mi"}, {9, 2, "mc"}, {2, 5, "1"}, {4, 6, "t"}, {6, 6, "t"},
     {10, 7, "1"}, {16, 15, "o"}});

// Tile coordinates that must match INPUT_LEVEL entry by entry. The 2x2 objects are named by their
// top-left tile, so MINE {5,2} also covers (6,3). FREE has to stay empty in the level, because
// many cases use it as open ground.
constexpr Coordinates ELECTRON{2, 2}, MINE{5, 2}, MCU{9, 2}, BLOCKED{2, 5}, TRACK{4, 6},
    WRECK{6, 6}, OXYGEN{16, 15}, FREE{3, 8};

// Fixture for a running game on INPUT_LEVEL. Input is pushed into SDL's queue and pumped through
// the current state, and the tests then read the game's members directly. Several tests call
// TearDown and SetUp themselves between cases, so SetUp must leave every pointer below referring
// to the new game.
class GameInputTest : public test::PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        g = Start(INPUT_LEVEL);
        // The shortcut test counts the sounds that are playing. The click has to be long, so that
        // earlier clicks are still sounding when later ones are counted.
        test::WriteLongSound(dir, "click.ogg");
        level = g->GetLevel();
        wreck = level->GetObject(WRECK);
        // The dead track stays in the level as a wreck. The pointer is kept so that the placement
        // test can recognise it on its tile and see what becomes of it.
        wreck->SetLife(0, false);
    }

    Object* At(Coordinates t) const { return level->GetObject(t); }
    // The cast is unchecked, so the tile must hold a character. A building or an empty tile would
    // give a pointer that must not be used.
    Character::Character* Unit(Coordinates t) const
    {
        return static_cast<Character::Character*>(level->GetObject(t));
    }
    // Takes a tile rather than a pixel. The camera is passed along so that the click lands on that
    // tile even when the map is scrolled, and the events are handled before this returns.
    void ClickTile(Coordinates t, Uint8 button = SDL_BUTTON_LEFT)
    {
        test::PushClickTile(t, g->camera, button);
        PumpEvents();
    }
    // Takes a pointer to member, not a Button address. The case tables are built once while SetUp
    // replaces the game for each case, and g->*b picks the button of whichever game is current.
    void ClickButton(Button Game::*b)
    {
        test::PushClickOn(g->*b);
        PumpEvents();
    }
    // Which of the seven buttons are on, as a string of 0 and 1 in HUD order.
    std::string OnButtons() const
    {
        // The first three digits are the command group (move, attack, gather), the next three the
        // build modes (track, power, ground), the last the electron button. "1001000" therefore
        // means move and track are both on.
        std::string s;
        for (const Button* b : {&g->moveButton, &g->attackButton, &g->gatherButton, &g->trackButton,
                                &g->powerButton, &g->groundButton, &g->electronButton})
            s += b->active ? '1' : '0';
        return s;
    }

    // These point into the current game and go stale when it is torn down or left, so nothing may
    // hold on to them across a SetUp.
    Game* g = nullptr;
    Level* level = nullptr;
    Object* wreck = nullptr;
};

TEST_F(GameInputTest, LeftClickSelectsTheLivingObjectOnTheTileUnderTheMouse)
{
    struct Case {
        const char* what;
        Coordinates tile;
        // Read only when none is false. For a 2x2 object it names the top-left tile while the
        // click may land on another of its tiles.
        Coordinates expected; // tile whose occupant is selected
        bool none;
    } cases[] = {
        {"an electron", ELECTRON, ELECTRON, false},
        {"a mine by its top-left tile", MINE, MINE, false},
        {"a mine by its bottom-right tile", {6, 3}, MINE, false},
        {"an MCU", {10, 3}, MCU, false},
        {"a track", TRACK, TRACK, false},
        {"an oxygen", OXYGEN, OXYGEN, false},
        {"blocked terrain", BLOCKED, {}, true},
        {"open ground", FREE, {}, true},
        {"a wreck", WRECK, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a selected electron makes the empty cases meaningful: a null selection
        // afterwards shows that the click cleared it, not that nothing was ever selected.
        g->selected = At(ELECTRON);
        ClickTile(c.tile);
        EXPECT_EQ(g->selected, c.none ? nullptr : At(c.expected));
    }
}

TEST_F(GameInputTest, ClicksOnTheHudAreLeftToTheButtons)
{
    // The pointer's last motion was over the map; the press lands on a bare
    // part of the HUD. Nothing of the map may react.
    Character::Character* electron = Unit(ELECTRON);
    // Separates the two positions a click could be judged by. The motion sets the mouse tile on
    // the map, then the press comes from (700,500), to the right of the 600 pixel map view,
    // without another motion. A handler that looked only at the mouse tile would act on
    // motionTile.
    auto pressOnHud = [&](Coordinates motionTile, Uint8 button) {
        test::PushMotion(motionTile.x * 32 + 16, motionTile.y * 32 + 16);
        test::PushPress(700, 500, button);
        PumpEvents();
    };

    g->selected = nullptr;
    pressOnHud(ELECTRON, SDL_BUTTON_LEFT);
    EXPECT_EQ(g->selected, nullptr);

    // FREE would clear the selection on a left click and start a walk on a right click, so an
    // unchanged electron shows that neither happened.
    g->selected = electron;
    pressOnHud(FREE, SDL_BUTTON_LEFT);
    EXPECT_EQ(g->selected, electron);
    const size_t sprites = level->oneShotSprites.size();
    pressOnHud(FREE, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(electron->path.empty());
    EXPECT_EQ(level->oneShotSprites.size(), sprites);

    ClickButton(&Game::trackButton);
    ASSERT_EQ(g->buildMode, Game::BUILD_TRACK);
    const size_t objects = level->objects.size();
    pressOnHud(FREE, SDL_BUTTON_LEFT);
    EXPECT_EQ(level->objects.size(), objects);
    // The game starts with 10 copper and a track costs 2, so a placement that slipped through
    // would leave 8.
    EXPECT_EQ(g->copper, 10u);
}

TEST_F(GameInputTest, RightClickOrdersOnlyAnElectronByTheCommandMode)
{
    // Each case selects by left click, sets the command mode by its key and then right clicks the
    // tile. The marker and the effect are separate expectations: a target can be marked and the
    // order still ignored, as when an electron is told to attack itself.
    struct Case {
        const char* what;
        Coordinates select;
        SDLKey mode;
        Coordinates tile;
        const char* sprite; // null: no order at all
        enum { NONE, WALK, ATTACK, GATHER } effect;
    } cases[] = {
        {"move to open ground", ELECTRON, SDLK_m, FREE, "cursor_goto", Case::WALK},
        {"move onto an oxygen walks, no attack", ELECTRON, SDLK_m, OXYGEN, "cursor_goto", Case::WALK},
        {"move onto a wreck", ELECTRON, SDLK_m, WRECK, "cursor_goto", Case::WALK},
        {"attack an oxygen", ELECTRON, SDLK_a, OXYGEN, "cursor_attack", Case::ATTACK},
        {"attack a mine", ELECTRON, SDLK_a, MINE, "cursor_attack", Case::ATTACK},
        {"attack open ground walks", ELECTRON, SDLK_a, FREE, "cursor_goto", Case::WALK},
        {"attack a wreck walks", ELECTRON, SDLK_a, WRECK, "cursor_goto", Case::WALK},
        {"attack itself: marked, ignored", ELECTRON, SDLK_a, ELECTRON, "cursor_attack", Case::NONE},
        {"attack blocked terrain: no route", ELECTRON, SDLK_a, BLOCKED, "cursor_goto", Case::NONE},
        {"gather from a mine", ELECTRON, SDLK_g, {6, 3}, "cursor_gather", Case::GATHER},
        {"gather on open ground walks", ELECTRON, SDLK_g, FREE, "cursor_goto", Case::WALK},
        {"gather from an oxygen: marked, ignored", ELECTRON, SDLK_g, OXYGEN, "cursor_gather",
         Case::NONE},
        {"an oxygen takes no orders", OXYGEN, SDLK_a, ELECTRON, nullptr, Case::NONE},
        {"a building takes no orders", MCU, SDLK_m, FREE, nullptr, Case::NONE},
        {"nothing selected", FREE, SDLK_m, FREE, nullptr, Case::NONE},
    };
    // All cases share one level, so what an earlier order left behind has to be cleared before the
    // next one is judged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Selecting FREE is how the last case gets an empty selection.
        ClickTile(c.select);
        test::PushKey(c.mode);
        PumpEvents();
        Object* selected = g->selected;
        // Null for a building or for no selection. An oxygen does count as a character, so its
        // case also checks that its path and targets stay empty.
        auto* unit = selected && selected->type == Object::CHARACTER
                         ? static_cast<Character::Character*>(selected)
                         : nullptr;
        // Without this reset, a path or target from the previous case could pass for the effect of
        // this click, or hide that it had none.
        if (unit) {
            unit->path.clear();
            unit->attackTarget = unit->gatherTarget = nullptr;
        }
        const size_t sprites = level->oneShotSprites.size();

        ClickTile(c.tile, SDL_BUTTON_RIGHT);

        if (!c.sprite) {
            EXPECT_EQ(level->oneShotSprites.size(), sprites);
        } else {
            // Exactly one marker per order. The check is an ASSERT because back() on the next line
            // needs an element.
            ASSERT_EQ(level->oneShotSprites.size(), sprites + 1);
            const Sprite& mark = level->oneShotSprites.back();
            EXPECT_EQ(mark.info, SpriteInfo::Get(c.sprite));
            // The marker sits on the clicked tile, not on the target's origin. Gathering from the
            // mine through (6,3) marks pixel (192,96), although the mine begins at (5,2).
            EXPECT_EQ(mark.position.x, c.tile.x * 32);
            EXPECT_EQ(mark.position.y, c.tile.y * 32);
        }
        if (!unit)
            continue;
        // Right after the click, an attack or gather order has set only its target and the path is
        // still empty. Only a walk fills the path at once.
        EXPECT_EQ(!unit->path.empty(), c.effect == Case::WALK);
        EXPECT_EQ(unit->attackTarget, c.effect == Case::ATTACK ? At(c.tile) : nullptr);
        EXPECT_EQ(unit->gatherTarget, c.effect == Case::GATHER ? At(c.tile) : nullptr);
    }
}

// Prices are 2 for a track, 10 for ground and 20 for power. Power takes the clicked tile and the
// one below it, and both must be open or hold a wreck. That is why {10,6} fails on the blocked
// (10,7) and {4,5} on the living track at (4,6).
TEST_F(GameInputTest, PlacementFollowsTheBuildableRuleAndCharges)
{
    struct Case {
        const char* what;
        Button Game::*mode;
        Coordinates tile;
        uint32_t copper;
        int built; // building type, or -1
        uint32_t after;
    } cases[] = {
        {"track on open ground", &Game::trackButton, FREE, 10, Building::Building::TRACK, 8},
        {"track with exactly 2", &Game::trackButton, FREE, 2, Building::Building::TRACK, 0},
        {"track with 1", &Game::trackButton, FREE, 1, -1, 1},
        {"track on a living electron", &Game::trackButton, ELECTRON, 10, -1, 10},
        {"track on a living track", &Game::trackButton, TRACK, 10, -1, 10},
        {"track on a mine", &Game::trackButton, {6, 3}, 10, -1, 10},
        {"track on blocked terrain", &Game::trackButton, BLOCKED, 10, -1, 10},
        {"track on a wreck", &Game::trackButton, WRECK, 10, Building::Building::TRACK, 8},
        {"ground on open ground", &Game::groundButton, FREE, 10, Building::Building::GROUND, 0},
        {"ground with 9", &Game::groundButton, FREE, 9, -1, 9},
        {"ground on a wreck", &Game::groundButton, WRECK, 30, Building::Building::GROUND, 20},
        {"power on two open tiles", &Game::powerButton, FREE, 20, Building::Building::POWER, 0},
        {"power with 19", &Game::powerButton, FREE, 19, -1, 19},
        {"power over blocked terrain", &Game::powerButton, {10, 6}, 20, -1, 20},
        {"power on blocked terrain", &Game::powerButton, {10, 7}, 20, -1, 20},
        {"power over a living track", &Game::powerButton, {4, 5}, 20, -1, 20},
        {"power on a wreck over open ground", &Game::powerButton, WRECK, 25,
         Building::Building::POWER, 5},
        {"power over a wreck", &Game::powerButton, {6, 5}, 20, Building::Building::POWER, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs an untouched level. Tearing down first keeps the calls paired, since
        // the test framework has already run SetUp once and will run the last TearDown.
        TearDown();
        SetUp();
        g->copper = 100;
        Frame(16); // every build button enabled
        ClickButton(c.mode);
        ASSERT_NE(g->buildMode, Game::BUILD_NONE);
        // Set after the mode is on and with no Frame in between, because a frame would update the
        // buttons from the copper and could end the mode. This way "track with 1" reaches the
        // placement itself, which must refuse and leave the 1 copper.
        g->copper = c.copper;
        Object* before = At(c.tile);
        const size_t objects = level->objects.size();

        ClickTile(c.tile);

        EXPECT_EQ(g->copper, c.after);
        Object* now = At(c.tile);
        if (c.built < 0) {
            // A refused placement changes nothing: same occupant, same number of objects, and the
            // copper already checked above.
            EXPECT_EQ(now, before);
            EXPECT_EQ(level->objects.size(), objects);
            continue;
        }
        ASSERT_NE(now, before);
        ASSERT_EQ(now->type, Object::BUILDING);
        EXPECT_EQ(static_cast<Building::Building*>(now)->buildingType, c.built);
        // New buildings are appended, so the one just placed is the last object of the level.
        EXPECT_EQ(level->objects.back(), now);
        if (c.built == Building::Building::POWER) {
            EXPECT_EQ(At({c.tile.x, c.tile.y + 1}), now);
        }
        // Applies when the wreck is on the clicked tile itself. SetUp killed it with a life of 0,
        // so only a value below that tells a replaced wreck from one merely lying there.
        if (before == wreck) {
            EXPECT_LT(wreck->life, 0); // replaced
        }
        // The mode stays on for the next placement.
        EXPECT_NE(g->buildMode, Game::BUILD_NONE);
    }
}

TEST_F(GameInputTest, LeftClickInElectronModeDoesNothing)
{
    // Gives the clicks below a selection they could wrongly change. In the ordinary mode, a click
    // on FREE would clear it and one on ELECTRON would move it to the electron.
    ClickTile(MCU);
    ClickButton(&Game::electronButton);
    ASSERT_EQ(g->buildMode, Game::BUILD_ELECTRON);
    const size_t objects = level->objects.size();
    ClickTile(FREE);
    ClickTile(ELECTRON);
    EXPECT_EQ(level->objects.size(), objects);
    EXPECT_EQ(g->copper, 10u);
    EXPECT_EQ(g->selected, At(MCU));
}

TEST_F(GameInputTest, RightButtonEndsABuildModeAnywhereWithoutAnOrder)
{
    Character::Character* electron = Unit(ELECTRON);
    for (bool onHud : {false, true}) {
        SCOPED_TRACE(onHud ? "on the HUD" : "on the map");
        ClickButton(&Game::trackButton);
        ASSERT_EQ(g->buildMode, Game::BUILD_TRACK);
        // With an electron selected, the same right click would be a move order if no build mode
        // were on. This makes the checks for an empty path and no new marker worth something.
        g->selected = electron; // the mode cleared it; an electron is selected anyway
        const size_t sprites = level->oneShotSprites.size();
        if (onHud)
            test::PushClick(700, 500, SDL_BUTTON_RIGHT);
        else
            test::PushClickTile(FREE, g->camera, SDL_BUTTON_RIGHT);
        PumpEvents();
        EXPECT_EQ(g->buildMode, Game::BUILD_NONE);
        EXPECT_FALSE(g->trackButton.active);
        EXPECT_TRUE(electron->path.empty());
        EXPECT_EQ(level->oneShotSprites.size(), sprites);
        EXPECT_EQ(At(FREE), nullptr);
    }

    // The electron button is not touched by it.
    ClickTile(MCU);
    ClickButton(&Game::electronButton);
    ClickTile(FREE, SDL_BUTTON_RIGHT);
    EXPECT_EQ(g->buildMode, Game::BUILD_ELECTRON);
    EXPECT_TRUE(g->electronButton.active);
}

TEST_F(GameInputTest, ShortcutsActLikeClicksOnTheCommandButtons)
{
    Character::Character* electron = Unit(ELECTRON);
    ClickTile(ELECTRON);

    // The key switches the button on at once, with its click; the group
    // follows when its notification comes back through the queue.
    test::PushKey(SDLK_a);
    // One event is polled and handled by hand to stop between the key and its notification. At
    // that point both attack and move are on, a state that PumpEvents would run straight past.
    SDL_Event key;
    ASSERT_EQ(SDL_PollEvent(&key), 1);
    currentState->Update(key);
    EXPECT_TRUE(g->attackButton.active);
    EXPECT_TRUE(g->moveButton.active);
    EXPECT_EQ(test::SoundsPlaying(), 1);
    auto queued = test::QueuedEvents();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, SDL_USEREVENT);
    EXPECT_EQ(queued[0].user.code, 1);
    EXPECT_EQ(queued[0].user.data1, &g->attackButton);
    // Handling the notification is what sets the command mode and switches the other buttons of
    // the group off.
    PumpEvents();
    EXPECT_EQ(g->commandMode, Game::COMMAND_ATTACK);
    EXPECT_EQ(OnButtons(), "0100000");

    ClickTile(OXYGEN, SDL_BUTTON_RIGHT);
    EXPECT_EQ(electron->attackTarget, At(OXYGEN));
    const int playing = test::SoundsPlaying(); // the click and the order's answer

    // A again: nothing, not even a sound.
    test::PushKey(SDLK_a);
    PumpEvents();
    EXPECT_EQ(test::SoundsPlaying(), playing);
    EXPECT_EQ(OnButtons(), "0100000");

    // Each step starts from the mode the last one left. X is no shortcut and must leave gather as
    // it is.
    struct Step {
        SDLKey key;
        int32_t mode;
        const char* on;
    } steps[] = {
        {SDLK_g, Game::COMMAND_GATHER, "0010000"},
        {SDLK_x, Game::COMMAND_GATHER, "0010000"},
        {SDLK_m, Game::COMMAND_MOVE, "1000000"},
        {SDLK_a, Game::COMMAND_ATTACK, "0100000"},
    };
    for (const Step& s : steps) {
        test::PushKey(s.key);
        PumpEvents();
        EXPECT_EQ(g->commandMode, s.mode) << SDL_GetKeyName(s.key);
        EXPECT_EQ(OnButtons(), s.on) << SDL_GetKeyName(s.key);
    }
    // Three of the four steps change the mode and click once each; X is silent.
    EXPECT_EQ(test::SoundsPlaying(), playing + 3);
}

// The table shows the rules of the groups. Build buttons exclude each other and a second click
// switches one off, while a second click on a command button leaves it on. The two groups do not
// affect each other, so track then attack gives "0101000". Track, power and ground clear the
// selection; the electron and command buttons keep it.
TEST_F(GameInputTest, ButtonNotificationsKeepEachGroupConsistent)
{
    struct Case {
        std::vector<Button Game::*> clicks;
        int32_t buildMode, commandMode;
        const char* on;
        bool selectionKept;
    } cases[] = {
        {{&Game::trackButton}, Game::BUILD_TRACK, Game::COMMAND_MOVE, "1001000", false},
        {{&Game::powerButton}, Game::BUILD_POWER, Game::COMMAND_MOVE, "1000100", false},
        {{&Game::groundButton}, Game::BUILD_GROUND, Game::COMMAND_MOVE, "1000010", false},
        {{&Game::trackButton, &Game::powerButton}, Game::BUILD_POWER, Game::COMMAND_MOVE,
         "1000100", false},
        {{&Game::powerButton, &Game::groundButton}, Game::BUILD_GROUND, Game::COMMAND_MOVE,
         "1000010", false},
        {{&Game::groundButton, &Game::trackButton}, Game::BUILD_TRACK, Game::COMMAND_MOVE,
         "1001000", false},
        {{&Game::trackButton, &Game::trackButton}, Game::BUILD_NONE, Game::COMMAND_MOVE, "1000000",
         false},
        {{&Game::electronButton}, Game::BUILD_ELECTRON, Game::COMMAND_MOVE, "1000001", true},
        {{&Game::groundButton, &Game::electronButton}, Game::BUILD_ELECTRON, Game::COMMAND_MOVE,
         "1000001", false},
        {{&Game::attackButton}, Game::BUILD_NONE, Game::COMMAND_ATTACK, "0100000", true},
        {{&Game::attackButton, &Game::gatherButton}, Game::BUILD_NONE, Game::COMMAND_GATHER,
         "0010000", true},
        {{&Game::gatherButton, &Game::moveButton}, Game::BUILD_NONE, Game::COMMAND_MOVE, "1000000",
         true},
        {{&Game::attackButton, &Game::attackButton}, Game::BUILD_NONE, Game::COMMAND_ATTACK,
         "0100000", true},
        {{&Game::moveButton}, Game::BUILD_NONE, Game::COMMAND_MOVE, "1000000", true},
        {{&Game::trackButton, &Game::attackButton}, Game::BUILD_TRACK, Game::COMMAND_ATTACK,
         "0101000", false},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        TearDown();
        SetUp();
        // Something must be selected first, or a kept selection could not be told from a cleared
        // one.
        ClickTile(MCU);
        for (Button Game::*b : c.clicks)
            ClickButton(b);
        EXPECT_EQ(g->buildMode, c.buildMode);
        EXPECT_EQ(g->commandMode, c.commandMode);
        EXPECT_EQ(OnButtons(), c.on);
        EXPECT_EQ(g->selected, c.selectionKept ? At(MCU) : nullptr);
    }
}

TEST_F(GameInputTest, TrackModeRunsOutOfCopperAfterFiveTracksAndEndsItself)
{
    Frame(16);
    ClickButton(&Game::trackButton);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "track " << i + 1);
        // Only pushed here. The following Frame handles the click and then brings the button up to
        // date with the copper that is left.
        test::PushClickTile({3 + i, 8}, g->camera);
        Frame(16);
        // Copper goes 8, 6, 4, 2, 0. After the fifth track the button is disabled and off, yet the
        // build mode is still BUILD_TRACK, because it changes only when the notification is
        // handled.
        EXPECT_EQ(g->copper, 8u - 2u * static_cast<uint32_t>(i));
        EXPECT_EQ(g->buildMode, Game::BUILD_TRACK);
        EXPECT_EQ(g->trackButton.enabled, i < 4);
        EXPECT_EQ(g->trackButton.active, i < 4);
    }
    // The button switched itself off with a notification, handled at the next poll.
    Frame(16);
    EXPECT_EQ(g->buildMode, Game::BUILD_NONE);
    // A sixth tile in the same row, clicked after the mode has ended, must stay empty.
    test::PushClickTile({8, 8}, g->camera);
    Frame(16);
    EXPECT_EQ(At({8, 8}), nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(At({3 + i, 8}), nullptr);
}

TEST_F(GameInputTest, TheMouseTileChangesOnlyWithMotion)
{
    // In track mode, the tile that receives the track shows which tile the click acted on.
    ClickButton(&Game::trackButton);
    test::PushMotion(FREE.x * 32 + 16, FREE.y * 32 + 16);
    PumpEvents();
    // The middle of tile (3,8): 3 * 32 + 16 = 112 and 8 * 32 + 16 = 272, with the camera still at
    // 0.
    EXPECT_EQ(g->mouse.x, 112);
    EXPECT_EQ(g->mouse.y, 272);

    test::SetKey(SDLK_RIGHT, true);
    Frame(50);
    test::SetKey(SDLK_RIGHT, false);
    // The map is 20 * 32 = 640 pixels wide and the view 600, so 40 is all there is to scroll. The
    // pointer is now over map pixel 112 + 40 = 152, which is tile 4, while mouse.x still says 112.
    ASSERT_EQ(g->camera.x, 40);
    EXPECT_EQ(g->mouse.x, 112);

    // Pressed where the pointer still is: the tile under it now is (4, 8),
    // but the click acts on the tile of the last motion.
    test::PushPress(FREE.x * 32 + 16, FREE.y * 32 + 16, SDL_BUTTON_LEFT);
    PumpEvents();
    EXPECT_NE(At(FREE), nullptr);
    EXPECT_EQ(At({4, 8}), nullptr);

    test::PushMotion(100, 100);
    PumpEvents();
    // A new motion takes the camera into account again: 100 + 40 = 140. The camera has not moved
    // vertically, so y stays 100.
    EXPECT_EQ(g->mouse.x, 140);
    EXPECT_EQ(g->mouse.y, 100);
}

TEST_F(GameInputTest, EscapeReturnsToTheMenuAndTheGameIsGone)
{
    // All three inputs are queued before any is handled, so the last two are still waiting when
    // Escape changes the state. They must not reach the game that is gone.
    test::PushKey(SDLK_ESCAPE);
    test::PushKey(SDLK_a);            // not for the game any more
    test::PushClickOn(g->trackButton);
    PumpEvents();
    EXPECT_NE(dynamic_cast<Menu*>(currentState), nullptr);
    EXPECT_EQ(game, nullptr);
    EXPECT_TRUE(transition);
    // The game it pointed to no longer exists.
    g = nullptr;
}

// An oxygen walking across open board, an electron ordered to attack it by a
// right click on its picture as the player saw it some time before the click
// landed. The tile under the pointer by then may hold nothing: the oxygen has
// walked on. Such a click used to be a move to that tile, leaving the electron
// idle where the player clicked while the oxygen went on to eat it.
class AttackAimTest : public test::PlayFixture {
protected:
    // 20 x 19 open tiles, the electron far from the oxygen's way.
    Game* Begin(Coordinates oxygenFrom, Coordinates oxygenTo)
    {
        Game* g = Start(test::LevelText(20, 19, {{2, 16, "e"}, {oxygenFrom.x, oxygenFrom.y, "o"}}));
        level = g->GetLevel();
        electron = level->GetObject({2, 16})->AsCharacter();
        oxygen = static_cast<Character::Oxygen*>(level->GetObject(oxygenFrom)->AsCharacter());
        oxygen->GoTo(oxygenTo, false);
        oxygen->searchRadius = 0; // it walks on, whatever it meets
        test::PushClickTile({2, 16}, g->camera);
        test::PushKey(SDLK_a);
        PumpEvents();
        return g;
    }
    // Right click at the map pixel `seen`, `late` ms after it showed the oxygen.
    void ClickLate(Game* g, Position seen, int late)
    {
        // Time passes in whole frames of 20 ms, so a delay is rounded up: 150 ms becomes 8 frames,
        // or 160 ms.
        for (int t = 0; t < late; t += 20)
            Frame(20);
        // `seen` is a map pixel and a click is a window pixel, so the camera is taken off as it
        // stands at the click.
        test::PushClick(seen.x - g->camera.x, seen.y - g->camera.y, SDL_BUTTON_RIGHT);
        PumpEvents();
    }

    Level* level = nullptr;
    Character::Character* electron = nullptr;
    Character::Oxygen* oxygen = nullptr;
};

TEST_F(AttackAimTest, ARightClickOnTheOxygenAsSeenAMomentAgoTargetsIt)
{
    struct Case {
        const char* what;
        Coordinates from, to;
        int seenAfter; // ms of walking before the player looks
        int late;      // ms from the look to the click
        Position aim;  // where on the picture the player aims
    } cases[] = {
        {"walking right, the middle aimed at 200 ms late", {4, 4}, {15, 4}, 140, 200, {16, 16}},
        {"walking right, its back edge 150 ms late", {4, 4}, {15, 4}, 200, 150, {2, 16}},
        {"walking left, 250 ms late", {15, 4}, {4, 4}, 100, 250, {16, 16}},
        {"walking down, 300 ms late", {8, 2}, {8, 14}, 60, 300, {10, 16}},
        {"walking up, 150 ms late", {8, 14}, {8, 2}, 200, 150, {16, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Game* g = Begin(c.from, c.to);
        for (int t = 0; t < c.seenAfter; t += 20)
            Frame(20);
        // The aim is an offset into the oxygen's picture, whose top-left corner is its position.
        // The sum is fixed now, before the oxygen walks on.
        const Position seen{oxygen->position.x + c.aim.x, oxygen->position.y + c.aim.y};
        ClickLate(g, seen, c.late);
        const Coordinates under{seen.x / 32, seen.y / 32};
        // Guards the case itself. If the oxygen were still on that tile, the click would hit it
        // directly and prove nothing about late clicks.
        EXPECT_EQ(level->GetObject(under), nullptr) << "the case: the tile under the pointer is empty";
        EXPECT_EQ(electron->attackTarget, oxygen);
        ASSERT_FALSE(level->oneShotSprites.empty());
        EXPECT_EQ(level->oneShotSprites.back().info, SpriteInfo::Get("cursor_attack"));
        // The marker goes to the tile the oxygen is on now, not to the empty tile that was
        // clicked.
        EXPECT_EQ(level->oneShotSprites.back().position.x, oxygen->Tile().x * 32) << "marked on it";
        // At most 400 frames of 50 ms, 20 seconds of play, so a hunt that never ends fails the
        // check below instead of hanging the test.
        for (int i = 0; i < 400 && oxygen->life > 0; ++i)
            Frame(50);
        EXPECT_LE(oxygen->life, 0) << "the electron hunted it down";
        TearDown();
    }
}

// Marks the limits of the late-click help. The oxygen walks right, so a negative x is behind it:
// 30 pixels behind still counts as the oxygen, 34 does not, nor does a point 4 pixels below its 32
// pixel picture. In move mode the stretch behind it has no meaning.
TEST_F(AttackAimTest, OtherClicksBesideAWalkingOxygenAreOrdersAsBefore)
{
    struct Case {
        const char* what;
        SDLKey mode;
        Position offset; // from the oxygen's picture, at the click
        bool attacks;
    } cases[] = {
        {"attack, ahead of it", SDLK_a, {70, 16}, false},
        {"attack, beyond the stretch behind it", SDLK_a, {-34, 16}, false},
        {"attack, beside its way", SDLK_a, {-10, 36}, false},
        {"attack, on the stretch behind it", SDLK_a, {-30, 16}, true},
        {"move, on the stretch behind it", SDLK_m, {-30, 16}, false},
        {"move, on its picture: a walk to its tile", SDLK_m, {16, 16}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Game* g = Begin({4, 4}, {15, 4});
        // Begin has already chosen attack, so A changes nothing here and only M switches the mode.
        test::PushKey(c.mode);
        PumpEvents();
        for (int t = 0; t < 500; t += 20)
            Frame(20);
        const Position at{oxygen->position.x + c.offset.x, oxygen->position.y + c.offset.y};
        test::PushClick(at.x - g->camera.x, at.y - g->camera.y, SDL_BUTTON_RIGHT);
        PumpEvents();
        EXPECT_EQ(electron->attackTarget, c.attacks ? oxygen : nullptr);
        if (!c.attacks) {
            // The other clicks must still be walks. The path's last entry is its goal, which has
            // to be the tile of the clicked pixel.
            ASSERT_FALSE(electron->path.empty());
            EXPECT_EQ(electron->path.back().x, at.x / 32);
            EXPECT_EQ(electron->path.back().y, at.y / 32);
        }
        TearDown();
    }

    // A standing oxygen has no stretch behind it.
    SetUp();
    // Sent to the tile it is already on, so it stands still.
    Game* g = Begin({4, 4}, {4, 4});
    Frame(20);
    // Map pixel (123,144), on tile (3,4) and 5 pixels left of the picture. Behind an oxygen
    // walking right this would be close enough to target it.
    test::PushClick(4 * 32 - 5 - g->camera.x, 4 * 32 + 16 - g->camera.y, SDL_BUTTON_RIGHT);
    PumpEvents();
    EXPECT_EQ(electron->attackTarget, nullptr);
    TearDown();
}

} // namespace
