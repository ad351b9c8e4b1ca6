// The window the main loop shows, frame by frame, against the drawing as it
// was (tests/reference): every screen of the shipped game from the intro to
// the end screens, through every fade, with selections, orders, build
// previews, scrolling, fights and deaths, compared byte for byte after every
// frame, including the frames the loop leaves undrawn because the window
// already shows their picture.
#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Character.h"
#include "objects/Electron.h"
#include "objects/Object.h"
#include "play/Game.h"
#include "reference/ReferenceDraw.h"
#include "screens/GameIntro.h"
#include "screens/GameOver.h"
#include "screens/Intro.h"
#include "screens/Menu.h"
#include "sprites/SpriteInfo.h"
#include "support/Events.h"
#include "support/Frame.h"
#include "support/TestData.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using test::PushClick;
using test::PushKey;
using test::PushMotion;
using test::SetKey;

Game* CurrentGame() { return dynamic_cast<Game*>(currentState); }

// The window pixel of a map tile's middle, as the game's camera shows it.
void ClickTile(Coordinates t, Uint8 button = SDL_BUTTON_LEFT)
{
    if (Game* g = CurrentGame())
        test::PushClickTile(t, g->camera, button);
}

void ClickButton(Button Game::*which)
{
    if (Game* g = CurrentGame()) {
        test::PushClickOn(g->*which);
    }
}

Object* First(bool (*match)(const Object*))
{
    Game* g = CurrentGame();
    if (!g)
        return nullptr;
    for (Object* o : g->level->objects)
        if (match(o))
            return o;
    return nullptr;
}

bool IsElectron(const Object* o)
{
    return o->type == Object::CHARACTER && o->life > 0 &&
           static_cast<const Character::Character*>(o)->characterType == Character::Character::ELECTRON;
}
bool IsOxygen(const Object* o)
{
    return o->type == Object::CHARACTER && o->life > 0 &&
           static_cast<const Character::Character*>(o)->characterType == Character::Character::OXYGEN;
}
bool IsBuilding(const Object* o) { return o->type == Object::BUILDING && o->life > 0 && o->size.w > 32; }

Coordinates TileOf(const Object* o) { return {o->position.x / TILE_SIZE, o->position.y / TILE_SIZE}; }

// Compares the window after every frame with the reference picture of the
// same frame, drawn just before the loop draws its own.
class Comparer : public FrameObserver {
public:
    void BeforeDraw() override
    {
        if (!expected)
            expected = CreateSurface(screen->w, screen->h);
        test::ReferenceFrame(expected);
        what = transition ? std::string("fade-out")
                          : currentState ? typeid(*currentState).name() : std::string("none");
        if (Game* g = transition ? nullptr : CurrentGame()) {
            cameras.insert({g->camera.x, g->camera.y});
            buildModes.insert(g->buildMode);
            signs.insert({g->refusal.sign, g->refusal.onMap});
        }
        if (auto* menu = transition ? nullptr : dynamic_cast<Menu*>(currentState))
            menuHovers.insert(menu->hover);
        if (auto* over = transition ? nullptr : dynamic_cast<GameOver*>(currentState))
            endPictures.insert(over->image.Get());
    }
    void AfterFrame(bool drawn) override
    {
        ++frames;
        if (!drawn)
            ++undrawn;
        ++perScreen[what];
        std::string difference = test::FirstDifference(screen, expected);
        if (!difference.empty() && failures++ < 5)
            ADD_FAILURE() << "frame " << frames << " at " << test::SimulatedClock::Now() << " ms (" << what
                          << (drawn ? "" : ", not drawn") << "): " << difference;
    }
    ~Comparer() override { SDL_FreeSurface(expected); }

    SDL_Surface* expected = nullptr;
    std::string what;
    int frames = 0, undrawn = 0, failures = 0;
    std::map<std::string, int> perScreen;
    std::set<std::pair<int, int>> cameras;
    std::set<int> buildModes;
    std::set<std::pair<int, bool>> signs; // the refusal signs shown, and where
    std::set<int> menuHovers;
    std::set<const SDL_Surface*> endPictures;
};

class FrameDifferential : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::DrainEvents();
        transition = false;
        transitionTimer = 0;
        Menu::musicFromIntro = true;
        SetFrameObserver(&comparer);
    }
    void TearDown() override
    {
        SetFrameObserver(nullptr);
        test::ResetFrame();
        Menu::musicFromIntro = true;
    }

    // Actions at simulated times, each run before the first frame at or after it.
    void At(uint32_t ms, std::function<void()> action) { script.emplace(ms, std::move(action)); }
    void Run()
    {
        while (loop.Frame(16)) {
            while (!script.empty() && script.begin()->first <= loop.Now()) {
                auto action = script.begin()->second;
                script.erase(script.begin());
                action();
            }
            if (loop.Now() > 200000)
                break; // a script that never reaches Exit
        }
    }

    test::InSourceTree shipped;
    test::FadeSurfaces fades;
    test::LoopDriver loop;
    std::multimap<uint32_t, std::function<void()>> script;
    Comparer comparer;
};

// A session: the whole intro, the menu left idle, the story for a while, a
// game played (selection, orders, scrolling, build previews, building, the
// units' fights), a won game and a lost one, and Exit.
TEST_F(FrameDifferential, EveryFrameOfASessionMatchesTheReferenceDrawing)
{
    At(6800, [] { PushMotion(300, 420); }); // the pointer over Exit, then Play, then off both
    At(7200, [] { PushMotion(300, 220); });
    At(7600, [] { PushMotion(30, 30); });
    At(8000, [] { PushClick(300, 220); }); // Play, after the menu idled
    At(13000, [] { PushKey(SDLK_SPACE, true); }); // the story, scrolled a while
    uint32_t t = 16000;                // the game, faded in
    At(t - 400, [] { ClickButton(&Game::powerButton); }); // too dear: a sign beside it
    At(t, [] {
        if (Object* e = First(IsElectron))
            ClickTile(TileOf(e));
    });
    At(t += 500, [] {
        if (Object* e = First(IsElectron))
            ClickTile({TileOf(e).x + 3, TileOf(e).y + 1}, SDL_BUTTON_RIGHT);
    });
    At(t + 700, [] { ClickTile({0, 0}, SDL_BUTTON_RIGHT); }); // the board's corner: no route, while the map scrolls
    At(t += 1500, [] { SetKey(SDLK_RIGHT, true); });
    At(t += 700, [] { SetKey(SDLK_RIGHT, false), SetKey(SDLK_DOWN, true); });
    At(t += 500, [] { SetKey(SDLK_DOWN, false); });
    At(t += 1000, [] { SetKey(SDLK_LEFT, true), SetKey(SDLK_UP, true); });
    At(t += 1500, [] { SetKey(SDLK_LEFT, false), SetKey(SDLK_UP, false); });
    At(t += 200, [] {
        if (Game* g = CurrentGame())
            g->AddCopper(100);
        ClickButton(&Game::trackButton);
    });
    for (int i = 0; i < 12; ++i)
        At(t += 50, [i] { PushMotion(100 + i * 23, 150 + i * 17); });
    At(t += 100, [] { PushClick(200, 250); });
    At(t += 100, [] { // a building's tile is taken
        if (Object* b = First(IsBuilding))
            ClickTile(TileOf(b));
    });
    At(t += 300, [] { ClickButton(&Game::powerButton); });
    for (int i = 0; i < 8; ++i)
        At(t += 60, [i] { PushMotion(60 + i * 40, 300 + i * 9); });
    At(t += 100, [] { PushClick(40, 40, SDL_BUTTON_RIGHT); });
    At(t += 300, [] {
        if (Object* b = First(IsBuilding))
            ClickTile(TileOf(b));
    });
    At(t += 1000, [] {
        if (Object* o = First(IsOxygen))
            o->DealDamage(1);
    });
    At(t += 3000, [] { // every oxygen dies: the game is won
        Game* g = CurrentGame();
        if (g)
            for (Object* o : g->level->objects)
                if (IsOxygen(o))
                    o->DealDamage(o->life);
    });
    At(t += 6000, [] { PushKey(SDLK_RETURN, true); }); // the victory picture, idle, to the menu
    At(t += 3000, [] { PushClick(300, 220); });
    At(t += 2500, [] { PushKey(SDLK_SPACE, true); });
    At(t += 3000, [] { // every electron dies: the game is lost
        Game* g = CurrentGame();
        if (g)
            for (Object* o : g->level->objects)
                if (IsElectron(o))
                    o->DealDamage(o->life);
    });
    At(t += 6000, [] { PushKey(SDLK_RETURN, true); });
    At(t += 3000, [] { PushClick(300, 420); }); // Exit

    SetState(new Intro(), false);
    Run();

    EXPECT_EQ(currentState, nullptr) << "the session did not end with Exit";
    EXPECT_EQ(comparer.failures, 0);
    EXPECT_GT(comparer.frames, 3000);
    EXPECT_GT(comparer.undrawn, 500) << "idle frames are drawn again";
    for (const char* screen : {"5Intro", "4Menu", "9GameIntro", "4Game", "8GameOver", "fade-out"})
        EXPECT_GT(comparer.perScreen[screen], 30) << screen;
    EXPECT_GT(comparer.cameras.size(), 20u) << "the map did not scroll";
    EXPECT_EQ(comparer.buildModes.size(), 3u) << "no mode, track and power preview: not all seen";
    EXPECT_EQ(comparer.endPictures.size(), 2u) << "not both end pictures";
    for (auto sign : {std::make_pair(int(Game::SIGN_NEED_POWER), false),
                      std::make_pair(int(Game::SIGN_NO_ROUTE), true), std::make_pair(int(Game::SIGN_TILE_USED), true)})
        EXPECT_TRUE(comparer.signs.count(sign)) << "sign " << sign.first << " was not seen";
    EXPECT_EQ(comparer.menuHovers.size(), 3u) << "the menu's buttons were not both lit";
    for (auto& [name, n] : comparer.perScreen)
        std::printf("  %-12s %d frames\n", name.c_str(), n);
    std::printf("  %d frames, %d of them not drawn\n", comparer.frames, comparer.undrawn);
}

} // namespace

namespace {

// The window pixel of a map pixel, as the current game's camera shows it.
Position OnWindow(Position map)
{
    Game* g = CurrentGame();
    return g ? Position{map.x - g->camera.x, map.y - g->camera.y} : map;
}

// Groups and the pause on the shipped level: the drag box as it grows and as
// the view scrolls under it, every member's frame and the HUD's count, a
// group's move, the sign over a paused board, scrolling and a box while
// paused, and play going on.
TEST_F(FrameDifferential, GroupsAndThePauseMatchTheReferenceDrawing)
{
    Position first;
    uint32_t t = 1200; // the game, faded in
    At(t, [&first] {
        Game* g = CurrentGame();
        Object* e = First(IsElectron);
        if (!g || !e)
            return;
        first = e->position;
        for (Coordinates d : {Coordinates{1, 0}, Coordinates{0, 1}, Coordinates{1, 1}, Coordinates{2, 1}}) {
            Coordinates c{TileOf(e).x + d.x, TileOf(e).y + d.y};
            if (!g->level->IsTerrainUsed(c))
                g->level->AddObject(new Character::Electron(c));
        }
    });
    At(t += 300, [&first] {
        Position p = OnWindow({first.x - 20, first.y - 20});
        PushMotion(p.x, p.y);
        test::PushPress(p.x, p.y, SDL_BUTTON_LEFT);
    });
    for (int i = 1; i <= 6; ++i)
        At(t += 60, [&first, i] {
            Position p = OnWindow({first.x - 20 + i * 15, first.y - 20 + i * 12});
            PushMotion(p.x, p.y);
        });
    At(t += 100, [] { SetKey(SDLK_RIGHT, true); }); // the view scrolls under the box
    At(t += 300, [] { SetKey(SDLK_RIGHT, false); });
    At(t += 100, [&first] {
        Position p = OnWindow({first.x + 80, first.y + 60});
        PushMotion(p.x, p.y);
        test::Push(test::ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, p.x, p.y));
    });
    size_t members = 0;
    bool boxSeen = false, pauseSeen = false;
    At(t += 500, [&first, &members] {
        if (Game* g = CurrentGame())
            members = g->SelectedUnits().size();
        Position p = OnWindow({first.x + 32 * 6 + 16, first.y + 32 * 2 + 16});
        test::PushClick(p.x, p.y, SDL_BUTTON_RIGHT);
    });
    At(t += 800, [] { PushKey(SDLK_p, true); });
    At(t += 1500, [] { SetKey(SDLK_LEFT, true); });
    At(t += 200, [] { SetKey(SDLK_LEFT, false); });
    At(t += 300, [] { // a box drawn over the paused board, left unreleased
        PushMotion(100, 100);
        test::PushPress(100, 100, SDL_BUTTON_LEFT);
        PushMotion(160, 150);
    });
    At(t += 500, [&boxSeen, &pauseSeen] {
        Position corner;
        Size size;
        if (Game* g = CurrentGame()) {
            boxSeen = g->DragBox(corner, size);
            pauseSeen = g->IsPaused();
        }
        PushMotion(40, 40);
        test::Push(test::ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 40));
        PushKey(SDLK_e, true);
    });
    At(t += 800, [] { PushKey(SDLK_PAUSE, true); });
    At(t += 1500, [] { PushKey(SDLK_1, true); }); // nothing stored: nothing changes
    At(t += 300, [] { PushKey(SDLK_ESCAPE, true); });
    At(t += 3000, [] { PushClick(300, 420); }); // Exit

    SetState(new Game(), true);
    Run();

    EXPECT_EQ(currentState, nullptr) << "the session did not end with Exit";
    EXPECT_EQ(comparer.failures, 0);
    EXPECT_GT(comparer.perScreen["4Game"], 300);
    EXPECT_GT(comparer.undrawn, 50) << "paused frames are drawn again";
    EXPECT_GT(comparer.cameras.size(), 5u) << "the map did not scroll";
    EXPECT_GE(members, 3u) << "the drag selected no group";
    EXPECT_TRUE(boxSeen && pauseSeen) << "no box over a paused board";
}

} // namespace
