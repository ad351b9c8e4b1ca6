// Several electrons at once: the drag box, Shift with a click, E, the stored
// groups, the orders a group takes with one right click, the HUD's count and
// every member's frame, and members that die.
#include "play/Game.h"

#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "objects/Electron.h"
#include "objects/Oxygen.h"
#include "sprites/SpriteInfo.h"
#include "support/Events.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using Unit = Character::Character;

// 20 x 19 tiles, so the 600 x 600 map view starts unscrolled and window
// pixels are map pixels.
//   electrons (2,2) (3,2) (4,2) (2,4) (9,9)   mine 2x2 (12,3)
//   blocked terrain (7,10)   oxygen (16,15)
const std::string GROUP_LEVEL = test::LevelText(20, 19,
                                                {{2, 2, "e"},
                                                 {3, 2, "e"},
                                                 {4, 2, "e"},
                                                 {2, 4, "e"},
                                                 {9, 9, "e"},
                                                 {12, 3, "mi"},
                                                 {7, 10, "1"},
                                                 {16, 15, "o"}});

constexpr Coordinates E1{2, 2}, E2{3, 2}, E3{4, 2}, E4{2, 4}, E5{9, 9}, MINE{12, 3}, BLOCKED{7, 10},
    OXYGEN{16, 15};

class GameGroupTest : public test::PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        g = Start(GROUP_LEVEL);
        level = g->GetLevel();
        for (Coordinates t : {E1, E2, E3, E4, E5})
            units[t.x * 100 + t.y] = Get(t);
    }
    // A new game on levelText, with files of the test's own written over the
    // synthetic assets first.
    void Restart(const std::string& levelText, const std::function<void()>& extra = {})
    {
        PlayFixture::TearDown();
        SpriteInfo::Clear();
        PlayFixture::SetUp();
        dir.WriteGameAssets(levelText);
        if (extra)
            extra();
        g = StartWritten();
        level = g->GetLevel();
        units.clear();
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        PlayFixture::TearDown();
    }

    Unit* Get(Coordinates t) const { return level->GetObject(t)->AsCharacter(); }
    Unit* U(Coordinates t) { return units[t.x * 100 + t.y]; }
    std::vector<Object*> Members(std::initializer_list<Coordinates> tiles)
    {
        std::vector<Object*> list;
        for (Coordinates t : tiles)
            list.push_back(U(t));
        return list;
    }
    std::vector<Object*> Selection() const
    {
        std::vector<Object*> list;
        for (Unit* u : g->SelectedUnits())
            list.push_back(u);
        return list;
    }
    // Window pixel of a map pixel.
    static int Px(int tile, int within = 16) { return tile * 32 + within; }
    void Drag(int x0, int y0, int x1, int y1)
    {
        test::PushDrag(x0, y0, x1, y1);
        PumpEvents();
    }
    void Click(Coordinates t, Uint8 button = SDL_BUTTON_LEFT)
    {
        test::PushClickTile(t, g->camera, button);
        PumpEvents();
    }
    void ShiftClick(Coordinates t)
    {
        SDL_SetModState(KMOD_LSHIFT);
        Click(t);
        SDL_SetModState(KMOD_NONE);
    }
    void Key(SDLKey key, SDLMod mod = KMOD_NONE)
    {
        test::PushKeyWith(key, mod);
        PumpEvents();
    }
    void Select(std::initializer_list<Coordinates> tiles)
    {
        Click(*tiles.begin());
        for (auto t = tiles.begin() + 1; t != tiles.end(); ++t)
            ShiftClick(*t);
        ASSERT_EQ(Selection(), Members(tiles));
    }

    Game* g = nullptr;
    Level* level = nullptr;
    std::map<int, Unit*> units;
};

TEST_F(GameGroupTest, ADragSelectsEveryLivingElectronWhosePictureTheBoxTouches)
{
    U(E4)->SetLife(0, false); // remains on (2,4): never selected
    struct Case {
        const char* what;
        int x0, y0, x1, y1;                // window pixels
        std::vector<Coordinates> selected; // in the level's list order
        Coordinates single;                // with no units: what selected is, {-1,-1} none
    } cases[] = {
        {"over three in a row",
         Px(2, 0) - 10,
         Px(2, 0) - 10,
         Px(4, 20),
         Px(2, 20),
         {E1, E2, E3},
         {}},
        {"dragged backwards", Px(4, 20), Px(2, 20), Px(2, 0) - 10, Px(2, 0) - 10, {E1, E2, E3}, {}},
        {"touching one corner pixel only",
         Px(3, 31),
         Px(2, 31),
         Px(3, 31) - 20,
         Px(2, 31) + 20,
         {E2},
         {}},
        {"one pixel short of a picture", Px(5, 0), Px(2, 0), Px(6, 0), Px(3, 0), {}, {-1, -1}},
        {"over the remains, the mine and the oxygen",
         Px(1, 0),
         Px(3, 10),
         Px(17, 20),
         Px(16, 20),
         {E5},
         {}},
        {"over nothing but buildings", Px(11, 0), Px(2, 0), Px(14, 0), Px(5, 0), {}, {-1, -1}},
        {"moved four pixels: a click", Px(12, 5), Px(3, 5), Px(12, 9), Px(3, 9), {}, MINE},
        {"four pixels from an electron: a click", Px(2, 5), Px(2, 5), Px(2, 9), Px(2, 9), {E1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Click(E5); // something else is selected before
        Drag(c.x0, c.y0, c.x1, c.y1);
        std::vector<Object*> expected;
        for (Coordinates t : c.selected)
            expected.push_back(U(t));
        EXPECT_EQ(Selection(), expected);
        if (c.selected.empty())
            EXPECT_EQ(g->selected, c.single.x < 0 ? nullptr : level->GetObject(c.single));
        else
            EXPECT_EQ(g->selected, expected.front());
        Position corner;
        Size size;
        EXPECT_FALSE(g->DragBox(corner, size)) << "the box outlives the release";
    }
}

TEST_F(GameGroupTest, TheBoxGrowsWithThePointerAndIsDrawnUntilRelease)
{
    test::PushMotion(Px(2, 0) - 5, Px(2, 0) - 5);
    test::PushPress(Px(2, 0) - 5, Px(2, 0) - 5, SDL_BUTTON_LEFT);
    test::PushMotion(Px(3, 10), Px(2, 10));
    PumpEvents();
    Position corner;
    Size size;
    ASSERT_TRUE(g->DragBox(corner, size));
    EXPECT_EQ(corner.x, 59);
    EXPECT_EQ(corner.y, 59);
    EXPECT_EQ(size.w, Px(3, 10) - 59 + 1u);
    EXPECT_EQ(size.h, Px(2, 10) - 59 + 1u);
    EXPECT_EQ(g->selected, nullptr) << "the press selected what was under it: nothing";

    Frame(); // the outline is drawn over the board
    const Uint32 outline = SDL_MapRGB(g->mapView->format, 200, 255, 200);
    EXPECT_EQ(SDL_MapRGB(g->mapView->format, 0, 0, 0) != outline, true);
    EXPECT_EQ(test::PixelAt(g->mapView, 59, 70), 0xC8FFC8u);
    EXPECT_EQ(test::PixelAt(g->mapView, 80, 59), 0xC8FFC8u);

    test::Push(test::ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, Px(3, 10), Px(2, 10)));
    PumpEvents();
    EXPECT_EQ(Selection(), Members({E1, E2}));
}

TEST_F(GameGroupTest, ShiftClickAddsOrRemovesOneElectronAndAPlainClickStartsAgain)
{
    Click(E1);
    ShiftClick(E2);
    ShiftClick(E4);
    EXPECT_EQ(Selection(), Members({E1, E2, E4}));
    ShiftClick(E2);
    EXPECT_EQ(Selection(), Members({E1, E4}));
    ShiftClick(E1); // the first leaves: the next is shown on the HUD
    EXPECT_EQ(Selection(), Members({E4}));
    EXPECT_EQ(g->selected, U(E4));
    for (Coordinates t : {MINE, OXYGEN, BLOCKED, Coordinates{5, 5}}) {
        SCOPED_TRACE(t.x);
        ShiftClick(t);
        EXPECT_EQ(Selection(), Members({E4})) << "only electrons join";
    }
    ShiftClick(E4);
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(g->selected, nullptr);

    Click(MINE); // a building selected, then Shift on an electron: the electron alone
    ShiftClick(E3);
    EXPECT_EQ(Selection(), Members({E3}));

    Select({E1, E2, E3});
    Click(E5); // a plain click is today's selection
    EXPECT_EQ(Selection(), Members({E5}));
    Click(MINE);
    EXPECT_EQ(g->selected, level->GetObject(MINE));
    EXPECT_TRUE(Selection().empty());

    SDL_SetModState(KMOD_LSHIFT); // Shift with a drag adds the box
    Click(E1);
    Drag(Px(2, 0), Px(4, 0), Px(9, 20), Px(9, 20));
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(Selection(), Members({E1, E4, E5}));
}

TEST_F(GameGroupTest, ABoxDraggedOntoTheHudStopsAtTheViewsEdge)
{
    // (17,2) shows in the 600-pixel view and (18,2) in part, up to its 24th
    // column; (19,2) and (21,2) lie under the HUD, out of sight.
    Restart(test::LevelText(40, 19, {{17, 2, "e"}, {18, 2, "e"}, {19, 2, "e"}, {21, 2, "e"}}));
    const std::vector<Object*> seen = {level->GetObject({17, 2}), level->GetObject({18, 2})};
    struct Case {
        const char* what;
        int x0, x1;
    } cases[] = {
        {"released on the HUD", Px(17, 0) - 10, 780},
        {"started on the edge, dragged backwards", 599, Px(17, 0) - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drag(c.x0, Px(2, 0) - 10, c.x1, Px(2, 20));
        EXPECT_EQ(Selection(), seen);
    }
}

TEST_F(GameGroupTest, EKeySelectsEveryElectronInViewOnly)
{
    // A board larger than the view, scrolled: electrons off the view stay out.
    Restart(test::LevelText(60, 60,
                            {{1, 1, "e"},
                             {20, 20, "e"},
                             {30, 25, "e"},
                             {38, 20, "e"},
                             {39, 20, "e"},
                             {40, 20, "e"},
                             {25, 40, "mi"}}));
    g->camera = {20 * 32 + 10, 20 * 32};
    Key(SDLK_e);
    // The view spans map x 650 to 1249: (20,20) reaches 671, (38,20) starts at 1216,
    // (39,20) at 1248, (40,20) at 1280. In the level's list order.
    std::vector<Object*> expected = {level->GetObject({20, 20}), level->GetObject({38, 20}),
                                     level->GetObject({39, 20}), level->GetObject({30, 25})};
    EXPECT_EQ(Selection(), expected);

    g->camera = {0, 40 * 32}; // nothing in view: the selection stays
    Key(SDLK_e);
    EXPECT_EQ(Selection(), expected);
}

TEST_F(GameGroupTest, CtrlDigitStoresTheSelectionAndTheDigitRecallsItsLivingMembers)
{
    Select({E1, E2, E3});
    Key(SDLK_1, KMOD_LCTRL);
    Select({E4, E5});
    Key(SDLK_5, KMOD_RCTRL);
    Click(MINE);
    Key(SDLK_2, KMOD_LCTRL); // a building is no group: slot 2 stays empty

    Key(SDLK_1);
    EXPECT_EQ(Selection(), Members({E1, E2, E3}));
    Key(SDLK_5);
    EXPECT_EQ(Selection(), Members({E4, E5}));
    Key(SDLK_2);
    EXPECT_EQ(Selection(), Members({E4, E5})) << "an empty slot changes nothing";
    Key(SDLK_3);
    EXPECT_EQ(Selection(), Members({E4, E5}));

    U(E1)->SetLife(0, false);
    Key(SDLK_1);
    EXPECT_EQ(Selection(), Members({E2, E3}));
    EXPECT_EQ(g->selected, U(E2));
    U(E2)->SetLife(0, false);
    U(E3)->SetLife(0, false);
    Key(SDLK_1);
    EXPECT_TRUE(Selection().empty());
    Click(E5);
    Key(SDLK_1);
    EXPECT_EQ(Selection(), Members({E5})) << "a slot whose members all died is empty";

    Select({E4, E5}); // storing again replaces
    Key(SDLK_5, KMOD_LCTRL);
    Click(E4);
    Key(SDLK_5, KMOD_LCTRL);
    Click(E5);
    Key(SDLK_5);
    EXPECT_EQ(Selection(), Members({E4}));
}

TEST_F(GameGroupTest, AttackAndGatherGiveEveryMemberTheSameTarget)
{
    Object* oxygen = level->GetObject(OXYGEN);
    Object* mine = level->GetObject(MINE);
    struct Case {
        const char* what;
        SDLKey mode;
        Coordinates tile;
        Object* attack;
        Object* gather;
        const char* mark;
    } cases[] = {
        {"attack an oxygen", SDLK_a, OXYGEN, oxygen, nullptr, "cursor_attack"},
        {"attack a mine", SDLK_a, {13, 4}, mine, nullptr, "cursor_attack"},
        {"gather from a mine by its lower tile", SDLK_g, {12, 4}, nullptr, mine, "cursor_gather"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select({E1, E2, E4});
        Key(c.mode);
        const size_t marks = level->oneShotSprites.size();
        Click(c.tile, SDL_BUTTON_RIGHT);
        for (Coordinates t : {E1, E2, E4}) {
            EXPECT_EQ(U(t)->attackTarget, c.attack);
            EXPECT_EQ(U(t)->gatherTarget, c.gather);
        }
        EXPECT_EQ(U(E3)->attackTarget, nullptr) << "not a member";
        ASSERT_EQ(level->oneShotSprites.size(), marks + 1) << "one mark for the whole group";
        EXPECT_EQ(level->oneShotSprites.back().info, SpriteInfo::Get(c.mark));
    }

    // Gather on an oxygen: each member refuses it as one electron would.
    Key(SDLK_g);
    Click(OXYGEN, SDL_BUTTON_RIGHT);
    for (Coordinates t : {E1, E2, E4})
        EXPECT_EQ(U(t)->gatherTarget, mine);
    // A member told to attack another member ignores the order on itself.
    Key(SDLK_a);
    Click(E2, SDL_BUTTON_RIGHT);
    EXPECT_EQ(U(E1)->attackTarget, U(E2));
    EXPECT_EQ(U(E4)->attackTarget, U(E2));
    EXPECT_EQ(U(E2)->attackTarget, nullptr);
}

TEST_F(GameGroupTest, AMoveSendsTheMembersToFreeTilesAroundTheClickInAFixedOrder)
{
    struct Case {
        const char* what;
        SDLKey mode;
        Coordinates tile;
        std::vector<Coordinates> members;
        std::vector<Coordinates> spots; // the tiles taken, whoever takes which
    } cases[] = {
        {"open ground: the tile, then up, left, right, down",
         SDLK_m,
         {10, 14},
         {E1, E2, E3, E4, E5},
         {{10, 14}, {10, 13}, {9, 14}, {11, 14}, {10, 15}}},
        {"a blocked side: the first corner of the ring instead",
         SDLK_m,
         {7, 9},
         {E1, E2, E3, E4, E5},
         {{7, 9}, {7, 8}, {6, 9}, {8, 9}, {6, 8}}},
        {"blocked terrain is passed over",
         SDLK_m,
         BLOCKED,
         {E1, E2, E3},
         {{7, 9}, {6, 10}, {8, 10}}},
        {"attack on open ground walks the same way",
         SDLK_a,
         {10, 14},
         {E2, E1},
         {{10, 14}, {10, 13}}},
        {"a move onto an oxygen surrounds it", SDLK_m, OXYGEN, {E1, E2}, {{16, 14}, {15, 15}}},
        {"a member's own tile is free", SDLK_m, {9, 8}, {E1, E5}, {{9, 8}, {9, 7}}},
        {"the edge of the map", SDLK_m, {0, 0}, {E1, E2, E3, E4}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    };
    auto key = [](Coordinates c) { return std::make_pair(c.x, c.y); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Click(c.members.front());
        for (size_t i = 1; i < c.members.size(); ++i)
            ShiftClick(c.members[i]);
        Key(c.mode);
        for (Coordinates t : c.members)
            U(t)->path.clear();
        Click(c.tile, SDL_BUTTON_RIGHT);
        std::set<std::pair<int, int>> taken, expected;
        for (Coordinates t : c.spots)
            expected.insert(key(t));
        for (Coordinates t : c.members) {
            Unit* u = U(t);
            EXPECT_EQ(u->attackTarget, nullptr);
            taken.insert(u->path.empty() ? key(u->Tile()) : key(u->path.back()));
        }
        EXPECT_EQ(taken, expected);
        EXPECT_EQ(level->oneShotSprites.back().position.x, c.tile.x * 32);
    }

    // Who goes where: the member nearest the tile takes the spot farthest from
    // the group, and so on, so that none stops in the way of one behind it.
    Select({E1, E2, E3, E4, E5});
    Key(SDLK_m);
    Click({10, 14}, SDL_BUTTON_RIGHT);
    const std::pair<Coordinates, Coordinates> given[] = {
        {E5, {11, 14}}, {E3, {10, 15}}, {E4, {10, 14}}, {E2, {10, 13}}, {E1, {9, 14}}};
    for (auto [member, spot] : given) {
        ASSERT_FALSE(U(member)->path.empty());
        EXPECT_EQ(key(U(member)->path.back()), key(spot)) << member.x << "," << member.y;
    }
}

TEST_F(GameGroupTest, EveryMemberArrivesWhateverTheFormation)
{
    // A unit on a move waits behind one that stands in its way: none may be
    // left standing short of its spot behind another's.
    struct Case {
        const char* what;
        std::vector<Coordinates> members;
        Coordinates tile;
        std::vector<Coordinates> spots; // none: tiles of their own next to the click
        std::vector<Coordinates> walls;
    } cases[] = {
        {"a row, to a tile below and right",
         {{2, 2}, {3, 2}, {4, 2}, {2, 4}},
         {10, 14},
         {{10, 14}, {10, 13}, {9, 14}, {11, 14}},
         {}},
        {"a block of five, up and right",
         {{2, 12}, {3, 13}, {2, 13}, {3, 14}, {2, 14}},
         {7, 8},
         {{7, 8}, {7, 7}, {6, 8}, {8, 8}, {7, 9}},
         {}},
        {"a row along its own line",
         {{2, 6}, {3, 6}, {4, 6}, {5, 6}},
         {12, 6},
         {{12, 6}, {12, 5}, {11, 6}, {13, 6}},
         {}},
        {"a column along its own line",
         {{15, 2}, {15, 3}, {15, 4}, {15, 5}},
         {15, 12},
         {{15, 12}, {15, 11}, {14, 12}, {16, 12}},
         {}},
        // No way out when ordered: it sets out once the others have left,
        // and whoever finds the way in blocked takes the next free spot.
        {"one hemmed in by the others and a wall",
         {{2, 9}, {2, 8}, {3, 9}, {2, 10}},
         {10, 9},
         {},
         {{1, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<test::Cell> cells = {{19, 18, "o"}}; // so that the game goes on
        for (Coordinates m : c.members)
            cells.push_back({m.x, m.y, "e"});
        for (Coordinates w : c.walls)
            cells.push_back({w.x, w.y, "1"});
        Restart(test::LevelText(20, 19, cells));
        static_cast<Character::Oxygen*>(level->GetObject({19, 18})->AsCharacter())->searchRadius =
            0;
        for (Coordinates m : c.members)
            units[m.x * 100 + m.y] = Get(m);
        Click(c.members.front());
        for (size_t i = 1; i < c.members.size(); ++i)
            ShiftClick(c.members[i]);
        Click(c.tile, SDL_BUTTON_RIGHT);
        for (int i = 0; i < 600; ++i)
            Frame(50);
        std::set<std::pair<int, int>> at, expected;
        for (Coordinates t : c.spots)
            expected.insert({t.x, t.y});
        for (Coordinates m : c.members) {
            EXPECT_TRUE(U(m)->path.empty()) << "from " << m.x << "," << m.y;
            at.insert({U(m)->Tile().x, U(m)->Tile().y});
        }
        if (!c.spots.empty()) {
            EXPECT_EQ(at, expected);
            continue;
        }
        EXPECT_EQ(at.size(), c.members.size()) << "each on a tile of its own";
        for (auto [x, y] : at)
            EXPECT_LE(std::max(std::abs(x - c.tile.x), std::abs(y - c.tile.y)), 1) << x << "," << y;
    }
}

TEST_F(GameGroupTest, AMemberWaitingBehindAnotherGoesAroundAOneElectronMoveWaitsAsBefore)
{
    struct Case {
        const char* what;
        bool group;
    } cases[] = {{"one electron", false}, {"a group of two", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(test::LevelText(20, 19, {{2, 9, "e"}, {2, 15, "e"}, {19, 0, "o"}}));
        static_cast<Character::Oxygen*>(level->GetObject({19, 0})->AsCharacter())->searchRadius = 0;
        Unit* walker = Get({2, 9});
        units[209] = walker;
        units[215] = Get({2, 15});
        Click({2, 9});
        if (c.group)
            ShiftClick({2, 15});
        Click({7, 9}, SDL_BUTTON_RIGHT);
        ASSERT_FALSE(walker->path.empty());
        const Coordinates spot = walker->path.back();
        ASSERT_EQ(spot.x, 7) << "its route runs along row 9 first";
        // Another electron comes to stand on its way after it set out.
        level->AddObject(new Character::Electron({5, 9}));
        for (int i = 0; i < 200; ++i)
            Frame(50);
        if (c.group) {
            EXPECT_TRUE(walker->path.empty());
            EXPECT_EQ(walker->Tile(), spot);
        } else {
            EXPECT_EQ(walker->Tile(), (Coordinates{4, 9})) << "waits in front of it";
            EXPECT_FALSE(walker->path.empty());
        }
    }
}

TEST_F(GameGroupTest, OneMemberOrOneElectronIsOrderedAsBefore)
{
    // A group of one is the single selection: a move to an oxygen walks onto
    // its tile, not around it.
    Select({E1, E2});
    ShiftClick(E2);
    Click(OXYGEN, SDL_BUTTON_RIGHT);
    ASSERT_FALSE(U(E1)->path.empty());
    EXPECT_EQ(U(E1)->path.back().x, OXYGEN.x);
    EXPECT_EQ(U(E1)->path.back().y, OXYGEN.y);
    EXPECT_TRUE(U(E2)->path.empty());

    // A member of a group move told on its own to stay where it is stays:
    // the group move no longer keeps it on its way.
    Select({E3, E4});
    Click({10, 14}, SDL_BUTTON_RIGHT);
    Click(E3);
    Click(E3, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(U(E3)->path.empty());
    for (int i = 0; i < 300; ++i)
        Frame(50);
    EXPECT_EQ(U(E3)->Tile(), E3);
    EXPECT_TRUE(U(E4)->path.empty());
    EXPECT_NE(U(E4)->Tile(), E4) << "the other went on";
}

TEST_F(GameGroupTest, MembersThatDieLeaveTheGroupAndTheNextIsShown)
{
    Select({E1, E2, E3});
    U(E2)->SetLife(0, false);
    Frame();
    EXPECT_EQ(g->group, Members({E1, E3}));
    U(E1)->SetLife(0, false);
    Frame();
    EXPECT_EQ(g->selected, U(E3));
    EXPECT_EQ(Selection(), Members({E3}));
    Key(SDLK_m);
    Click({10, 14}, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(U(E3)->path.empty());
    EXPECT_TRUE(U(E1)->path.empty()) << "the dead take no orders";
    U(E3)->SetLife(0, false);
    Frame();
    EXPECT_EQ(g->selected, nullptr);
    EXPECT_TRUE(g->group.empty());
}

TEST_F(GameGroupTest, ABuildModeClearsTheGroupAndPlacesAsBefore)
{
    Select({E1, E2, E3});
    test::PushClickOn(g->trackButton);
    PumpEvents();
    ASSERT_EQ(g->buildMode, Game::BUILD_TRACK);
    EXPECT_EQ(g->selected, nullptr);
    EXPECT_TRUE(Selection().empty());
    Drag(Px(5, 0), Px(5, 0), Px(8, 0), Px(8, 0)); // a press in a build mode places, no box
    EXPECT_TRUE(Selection().empty());
    EXPECT_NE(level->GetObject({5, 5}), nullptr);
    EXPECT_EQ(g->copper, 8u);
}

TEST_F(GameGroupTest, TheHudCountsTheGroupAndEveryMemberHasItsFrame)
{
    // Small electrons, so that the frames drawn under them show.
    Restart(GROUP_LEVEL, [&] { dir.WriteFile("electron.spr", "8 8 0 0\n0 0\n"); });
    for (Coordinates t : {E1, E2, E3, E4, E5})
        units[t.x * 100 + t.y] = Get(t);
    auto draw = [&] {
        SDL_Surface* target = CreateSurface(800, 600);
        g->Draw(target);
        SDL_FreeSurface(target);
    };
    constexpr Uint32 FRAME = 0xFFFF00; // the synthetic selection picture
    Select({E1, E3, E4});
    draw();
    for (Coordinates t : {E1, E3, E4})
        EXPECT_EQ(test::PixelAt(g->mapView, t.x * 32 + 20, t.y * 32 + 20), FRAME) << t.x;
    EXPECT_NE(test::PixelAt(g->mapView, E2.x * 32 + 20, E2.y * 32 + 20), FRAME);
    // The count "x3" ends at the portrait's lower right: frame 3, then the sign (frame 10).
    SpriteInfo* digits = SpriteInfo::Get("group_digits");
    ASSERT_NE(digits, nullptr);
    const int right = g->portraitPosition.x + 62, top = g->portraitPosition.y + 50;
    const Uint32 three = test::PixelAt(g->hudView, right - 5, top + 6);
    const Uint32 sign = test::PixelAt(g->hudView, right - 9 - 5, top + 6);
    EXPECT_NE(three, sign);
    EXPECT_NE(test::PixelAt(g->hudView, right - 18 - 5, top + 6), sign) << "no third glyph";

    ShiftClick(E2);
    draw();
    EXPECT_NE(test::PixelAt(g->hudView, right - 5, top + 6), three) << "x4 now";
    EXPECT_EQ(test::PixelAt(g->hudView, right - 9 - 5, top + 6), sign);

    Click(E1); // one electron: no count
    draw();
    EXPECT_NE(test::PixelAt(g->hudView, right - 9 - 5, top + 6), sign);
    EXPECT_NE(test::PixelAt(g->mapView, E3.x * 32 + 20, E3.y * 32 + 20), FRAME);
}

} // namespace
