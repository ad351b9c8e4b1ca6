// The playing screen's answer to a click: a refused one plays "refused.ogg"
// and shows its sign where the player looked; an order a unit takes plays
// "ack.ogg"; the rules of play are left as they were. Then the pictures of
// the answers: the signs, the copper count and the dimmed build buttons.
#include "play/Game.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Character.h"
#include "objects/MCU.h"
#include "support/Events.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test::PixelAt;

// 20 x 19 tiles: the 600 x 600 map view starts unscrolled.
//   (2,2) electron   (5,2) mine 2x2   (9,2) MCU 2x2, not wired   (2,5) blocked
//   (4,6) track      (16,15) oxygen
//   (14,4) an open tile walled in on its four sides
//   (14,10) a mine 2x2 walled in all round
const std::string ANSWER_LEVEL = test::LevelText(
    20, 19,
    {{2, 2, "e"},  {5, 2, "mi"},  {9, 2, "mc"},  {2, 5, "1"},   {4, 6, "t"},   {16, 15, "o"},
     {13, 4, "1"}, {15, 4, "1"},  {14, 3, "1"},  {14, 5, "1"},  {14, 10, "mi"}, {13, 10, "1"},
     {13, 11, "1"}, {16, 10, "1"}, {16, 11, "1"}, {14, 9, "1"},  {15, 9, "1"},  {14, 12, "1"},
     {15, 12, "1"}});

constexpr Coordinates ELECTRON{2, 2}, MINE{5, 2}, MCU{9, 2}, BLOCKED{2, 5}, TRACK{4, 6},
    OXYGEN{16, 15}, POCKET{14, 4}, WALLED_MINE{14, 10}, FREE{3, 8}, ABOVE_BLOCKED{2, 4};

// Frame n of a synthetic sheet is 0x10 * (n + 1) in red over 0x4080.
constexpr Uint32 SheetFrame(int n) { return (Uint32(0x10 * (n + 1)) << 16) | 0x4080; }
constexpr Uint32 OFF_ICON = 0x000080, ICON = 0x0000FF;

class GameAnswersTest : public test::PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        LogSounds(&heard);
    }
    void Begin(const std::string& levelText = ANSWER_LEVEL)
    {
        g = Start(levelText);
        level = g->GetLevel();
        Frame();
        heard.clear();
    }
    void TearDown() override
    {
        LogSounds(nullptr);
        SDL_FreeSurface(target);
        PlayFixture::TearDown();
    }

    Object* At(Coordinates t) const { return level->GetObject(t); }
    // The mouse moves to the tile and the button is pressed there; the
    // buttons' notifications are handled in the same pass.
    void ClickTile(Coordinates t, Uint8 button = SDL_BUTTON_LEFT)
    {
        test::PushClickTile(t, g->camera, button);
        PumpEvents();
    }
    void ClickButton(Button Game::*b)
    {
        test::PushClickOn(g->*b);
        PumpEvents();
    }
    // What was heard since the last call, as one string.
    std::string Heard()
    {
        std::string s;
        for (const std::string& name : heard)
            s += (s.empty() ? "" : " ") + name;
        heard.clear();
        return s;
    }
    SDL_Surface* Draw()
    {
        if (!target)
            target = CreateSurface(800, 600);
        currentState->Draw(target);
        return target;
    }

    Game* g = nullptr;
    Level* level = nullptr;
    std::vector<std::string> heard;
    SDL_Surface* target = nullptr;
};

TEST_F(GameAnswersTest, AMapClickIsAnsweredByASoundAndRefusalsByASignOnTheTile)
{
    Begin();
    enum Setup { SET_TRACK, SET_POWER, SET_GROUND, ORDER };
    struct Case {
        const char* what;
        Setup setup;
        int32_t command; // for orders
        uint32_t copper;
        Coordinates tile;
        const char* heard;
        int32_t sign;
    } cases[] = {
        {"a track on a living track", SET_TRACK, 0, 10, TRACK, "refused.ogg", Game::SIGN_TILE_USED},
        {"a track on blocked terrain", SET_TRACK, 0, 10, BLOCKED, "refused.ogg", Game::SIGN_TILE_USED},
        {"a track on open board", SET_TRACK, 0, 10, {7, 12}, "", Game::SIGN_NONE},
        {"a power station over blocked terrain", SET_POWER, 0, 30, ABOVE_BLOCKED, "refused.ogg",
         Game::SIGN_TILE_USED},
        {"a power station without the copper", SET_POWER, 0, 19, FREE, "refused.ogg",
         Game::SIGN_NEED_POWER},
        {"a ground without the copper", SET_GROUND, 0, 9, FREE, "refused.ogg", Game::SIGN_NEED_GROUND},
        {"a track without the copper", SET_TRACK, 0, 1, FREE, "refused.ogg", Game::SIGN_NEED_TRACK},
        {"a track without the copper at the view's left edge", SET_TRACK, 0, 1, {0, 9}, "refused.ogg",
         Game::SIGN_NEED_TRACK},
        {"a move to open board", ORDER, Game::COMMAND_MOVE, 10, FREE, "ack.ogg", Game::SIGN_NONE},
        {"a move to where it stands", ORDER, Game::COMMAND_MOVE, 10, ELECTRON, "ack.ogg", Game::SIGN_NONE},
        {"a move onto a building", ORDER, Game::COMMAND_MOVE, 10, MCU, "ack.ogg", Game::SIGN_NONE},
        {"a move onto blocked terrain", ORDER, Game::COMMAND_MOVE, 10, BLOCKED, "refused.ogg",
         Game::SIGN_NO_ROUTE},
        {"a move into a walled-in tile", ORDER, Game::COMMAND_MOVE, 10, POCKET, "refused.ogg",
         Game::SIGN_NO_ROUTE},
        {"an attack on the oxygen", ORDER, Game::COMMAND_ATTACK, 10, OXYGEN, "ack.ogg", Game::SIGN_NONE},
        {"an attack on itself", ORDER, Game::COMMAND_ATTACK, 10, ELECTRON, "refused.ogg",
         Game::SIGN_NOT_A_TARGET},
        {"an attack on open board walks there", ORDER, Game::COMMAND_ATTACK, 10, FREE, "ack.ogg",
         Game::SIGN_NONE},
        {"gathering at the mine", ORDER, Game::COMMAND_GATHER, 10, MINE, "ack.ogg", Game::SIGN_NONE},
        {"gathering at a walled-in mine", ORDER, Game::COMMAND_GATHER, 10, WALLED_MINE, "refused.ogg",
         Game::SIGN_NO_ROUTE},
        {"gathering at a track", ORDER, Game::COMMAND_GATHER, 10, TRACK, "refused.ogg",
         Game::SIGN_NOT_A_MINE},
    };
    Button Game::*modeButton[] = {&Game::trackButton, &Game::powerButton, &Game::groundButton};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->refusal = {};
        g->answerSounding = 0;
        g->copper = c.setup == ORDER ? 10 : 100; // the button must be enabled to be clicked
        Frame();
        if (c.setup == ORDER) {
            g->selected = At(ELECTRON);
            g->commandMode = c.command;
        } else {
            ClickButton(modeButton[c.setup]);
            ASSERT_EQ(g->buildMode, c.setup + 1);
        }
        g->copper = c.copper;
        const size_t objects = level->objects.size();
        Heard();

        ClickTile(c.tile, c.setup == ORDER ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
        EXPECT_EQ(Heard(), c.heard);
        EXPECT_EQ(g->refusal.sign, c.sign);
        if (c.sign != Game::SIGN_NONE) {
            EXPECT_TRUE(g->refusal.onMap);
            EXPECT_EQ(g->refusal.left, Game::SIGN_TIME);
            // Centred over the tile, or under it at the top of the map.
            const int32_t below = c.tile.y * 32 + 34, above = c.tile.y * 32 - 18;
            EXPECT_EQ(g->refusal.at.x, std::max(0, std::min(c.tile.x * 32 + 16 - 40, 600 - 80)));
            EXPECT_EQ(g->refusal.at.y, above < 0 ? below : above);
            if (c.setup != ORDER) {
                EXPECT_EQ(level->objects.size(), objects) << "built anyway";
                EXPECT_EQ(g->copper, c.copper) << "charged anyway";
            }
        }
        if (c.setup != ORDER)
            test::PushClick(300, 300, SDL_BUTTON_RIGHT), PumpEvents(); // leave the build mode
        Character::Character* unit = static_cast<Character::Character*>(At(ELECTRON));
        if (unit) { // the order stands as the unit took it; start again from rest
            unit->GoTo(unit->Tile(), false);
            unit->path.clear();
        }
    }
}

TEST_F(GameAnswersTest, AnswersComeOneAtATimeSoTheyNeverPileUpInTheMix)
{
    Begin();
    g->selected = At(ELECTRON);
    // Four clicks in one pass of polling: one sound, every sign still shown.
    test::PushClickTile(FREE, g->camera, SDL_BUTTON_RIGHT);
    test::PushClickTile(BLOCKED, g->camera, SDL_BUTTON_RIGHT);
    test::PushClickTile(FREE, g->camera, SDL_BUTTON_RIGHT);
    test::PushClickTile(POCKET, g->camera, SDL_BUTTON_RIGHT);
    PumpEvents();
    EXPECT_EQ(Heard(), "ack.ogg");
    EXPECT_EQ(g->refusal.sign, Game::SIGN_NO_ROUTE);
    EXPECT_EQ(g->refusal.at.x, POCKET.x * 32 + 16 - 40);

    struct Step {
        unsigned int wait; // ms of play before the click
        Coordinates tile;
        const char* heard;
    } steps[] = {
        {64, BLOCKED, ""},                  // the blip still sounds
        {32, BLOCKED, "refused.ogg"},       // its 90 ms are over
        {224, FREE, ""},                    // the buzz lasts 240 ms
        {16, FREE, "ack.ogg"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "after " << s.wait << " ms");
        for (unsigned int t = 0; t < s.wait; t += 16)
            Frame();
        ClickTile(s.tile, SDL_BUTTON_RIGHT);
        EXPECT_EQ(Heard(), s.heard);
    }
}

TEST_F(GameAnswersTest, RightClicksThatOrderNothingStaySilent)
{
    Begin();
    struct Case {
        const char* what;
        Coordinates selected;
        bool none;
    } cases[] = {
        {"an oxygen selected", OXYGEN, false},
        {"a building selected", MCU, false},
        {"nothing selected", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->selected = c.none ? nullptr : At(c.selected);
        ClickTile(FREE, SDL_BUTTON_RIGHT);
        EXPECT_EQ(Heard(), "");
        EXPECT_EQ(g->refusal.sign, Game::SIGN_NONE);
    }
}

TEST_F(GameAnswersTest, AClickOnADisabledButtonSaysWhyBesideIt)
{
    Begin();
    auto* mcu = static_cast<Building::MCU*>(At(MCU));
    struct Case {
        const char* what;
        uint32_t copper;
        bool mcuSelected, wired;
        Button Game::*button;
        int32_t sign;
    } cases[] = {
        {"power with 19 copper", 19, false, false, &Game::powerButton, Game::SIGN_NEED_POWER},
        {"ground with 9 copper", 9, false, false, &Game::groundButton, Game::SIGN_NEED_GROUND},
        {"track with 1 copper", 1, false, false, &Game::trackButton, Game::SIGN_NEED_TRACK},
        {"electron with nothing selected", 50, false, false, &Game::electronButton, Game::SIGN_SELECT_MCU},
        {"electron at an MCU not wired", 50, true, false, &Game::electronButton, Game::SIGN_WIRE_MCU},
        {"electron at a wired MCU with 9 copper", 9, true, true, &Game::electronButton,
         Game::SIGN_NEED_ELECTRON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->refusal = {};
        g->answerSounding = 0;
        g->copper = c.copper;
        g->selected = c.mcuSelected ? mcu : nullptr;
        mcu->powered = mcu->grounded = c.wired;
        Frame();
        const Button& b = g->*c.button;
        ASSERT_FALSE(b.enabled);
        Heard();
        ClickButton(c.button);
        EXPECT_EQ(Heard(), "refused.ogg");
        EXPECT_EQ(g->refusal.sign, c.sign);
        EXPECT_FALSE(g->refusal.onMap);
        EXPECT_EQ(g->refusal.at.x, b.position.x + 43);
        EXPECT_EQ(g->refusal.at.y, b.position.y + 21);
        EXPECT_EQ(g->buildMode, Game::BUILD_NONE);
    }

    // An enabled button answers with its own click, nothing more.
    g->copper = 100;
    g->refusal = {};
    Frame();
    Heard();
    ClickButton(&Game::powerButton);
    EXPECT_EQ(Heard(), "click.ogg");
    EXPECT_EQ(g->refusal.sign, Game::SIGN_NONE);
}

TEST_F(GameAnswersTest, AnElectronWithNoFreeSpotAroundTheMcuIsRefusedAndNotCharged)
{
    // The MCU at (9,2) with every tile of its ring blocked.
    std::vector<test::Cell> cells = {{9, 2, "mc"}, {2, 2, "e"}, {16, 15, "o"}};
    for (int y = 1; y <= 4; ++y)
        for (int x = 8; x <= 11; ++x)
            if (y == 1 || y == 4 || x == 8 || x == 11)
                cells.push_back({x, y, "1"});
    Begin(test::LevelText(20, 19, cells));
    auto* mcu = static_cast<Building::MCU*>(At(MCU));
    mcu->powered = mcu->grounded = true;
    g->selected = mcu;
    g->copper = 30;
    Frame();
    ASSERT_TRUE(g->electronButton.enabled);
    const size_t objects = level->objects.size();
    Heard();

    ClickButton(&Game::electronButton);
    EXPECT_EQ(g->buildMode, Game::BUILD_ELECTRON);
    Frame(); // the electron step finds nothing free
    PumpEvents();
    EXPECT_EQ(level->objects.size(), objects);
    EXPECT_EQ(g->copper, 30u);
    EXPECT_EQ(g->buildMode, Game::BUILD_NONE);
    EXPECT_EQ(Heard(), "click.ogg refused.ogg click.ogg"); // on, refused, off
    EXPECT_EQ(g->refusal.sign, Game::SIGN_NO_SPOT);
    EXPECT_FALSE(g->refusal.onMap);
}

TEST_F(GameAnswersTest, ASignStaysForItsTimeAndThePictureIsStillMeanwhile)
{
    // Nothing on this board moves or animates, so only the sign changes the picture.
    Begin(test::LevelText(20, 19, {{9, 2, "mc"}, {5, 2, "mi"}}));
    ClickButton(&Game::trackButton);
    ClickTile(MCU);
    ASSERT_EQ(g->refusal.sign, Game::SIGN_TILE_USED);
    SDL_Surface* window = Draw();
    // The sign on the map view: frame 0 of the synthetic sheet, 80 x 16 over the tile.
    const Position at{g->refusal.at.x - g->camera.x, g->refusal.at.y - g->camera.y};
    EXPECT_EQ(PixelAt(window, at.x, at.y) & 0xFFFFFF, SheetFrame(Game::SIGN_TILE_USED));
    EXPECT_EQ(PixelAt(window, at.x + 79, at.y + 15) & 0xFFFFFF, SheetFrame(Game::SIGN_TILE_USED));

    // Still while it shows: nothing to draw again until it goes.
    unsigned int shown = 0;
    while (g->refusal.sign != Game::SIGN_NONE) {
        EXPECT_TRUE(g->PictureUnchanged()) << shown << " ms";
        g->Update(100u);
        shown += 100;
        ASSERT_LE(shown, 1900u);
    }
    EXPECT_EQ(shown, Game::SIGN_TIME);
    EXPECT_FALSE(g->PictureUnchanged()) << "the sign's going is not drawn";
    g->Redraw(window);
    EXPECT_NE(PixelAt(window, at.x, at.y) & 0xFFFFFF, SheetFrame(Game::SIGN_TILE_USED));
    EXPECT_TRUE(g->PictureUnchanged());

    // A sign beside a HUD button is on the HUD, not on the map.
    ClickButton(&Game::powerButton);
    ASSERT_EQ(g->refusal.sign, Game::SIGN_NEED_POWER);
    Draw();
    const int hudX = g->mapView->w;
    EXPECT_EQ(PixelAt(window, hudX + g->powerButton.position.x + 43, g->powerButton.position.y + 21) & 0xFFFFFF,
              SheetFrame(Game::SIGN_NEED_POWER));
    EXPECT_EQ(PixelAt(window, at.x, at.y) & 0xFFFFFF, PixelAt(window, at.x, at.y - 1) & 0xFFFFFF)
        << "the map sign is still there";
}

TEST_F(GameAnswersTest, TheCopperCountIsWrittenInDigitsBesideTheGauge)
{
    Begin();
    struct Case {
        uint32_t copper;
        std::vector<int> digits; // from the left
    } cases[] = {{0, {0}}, {7, {7}}, {18, {1, 8}}, {20, {2, 0}}, {100, {1, 0, 0}}};
    const int hudX = g->mapView->w;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copper << " copper");
        g->copper = c.copper;
        SDL_Surface* window = Draw();
        const int w = 9, n = static_cast<int>(c.digits.size());
        for (int i = 0; i < n; ++i) {
            const int x = hudX + g->copperNumber.x - (n - i) * w;
            EXPECT_EQ(PixelAt(window, x, g->copperNumber.y) & 0xFFFFFF, SheetFrame(c.digits[i])) << "digit " << i;
            EXPECT_EQ(PixelAt(window, x + w - 1, g->copperNumber.y + 13) & 0xFFFFFF, SheetFrame(c.digits[i]));
        }
        // Nothing of a digit left of the number.
        const Uint32 left = PixelAt(window, hudX + g->copperNumber.x - n * w - 1, g->copperNumber.y) & 0xFFFFFF;
        for (int d = 0; d < 10; ++d)
            EXPECT_NE(left, SheetFrame(d));
    }
}

TEST_F(GameAnswersTest, ABuildButtonThatCannotBePaidShowsItsDimmedIcon)
{
    Begin();
    g->copper = 10; // track and ground paid, power not; no MCU: no electron
    Frame();
    SDL_Surface* window = Draw();
    const int hudX = g->mapView->w;
    struct Case {
        Button Game::*button;
        Uint32 icon;
    } cases[] = {{&Game::trackButton, ICON}, {&Game::groundButton, ICON}, {&Game::powerButton, OFF_ICON},
                 {&Game::electronButton, OFF_ICON}, {&Game::moveButton, ICON}};
    for (const Case& c : cases) {
        const Button& b = g->*c.button;
        EXPECT_EQ(PixelAt(window, hudX + b.position.x + 20, b.position.y + 20) & 0xFFFFFF, c.icon)
            << b.position.y;
    }
}

} // namespace
