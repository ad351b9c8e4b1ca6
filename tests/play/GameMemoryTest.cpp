// What the playing screen owns and gives back: a construction that fails on
// a missing HUD picture, the release of the level, of every map object ever
// added and of the surfaces, and a hundred games in a row that leave the
// process's heap as they found it.
#include "play/Game.h"

#include "frame/Application.h"
#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Character.h"
#include "objects/Track.h"
#include "support/Events.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <malloc.h>
#include <system_error>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TARVELIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVELIN_ASAN 1
#endif
#endif

namespace {

const std::string SMALL = test::LevelText(20, 19, {{2, 2, "e"}, {17, 17, "o"}});

// A track that counts its instances, to see when the level releases it.
class CountedTrack : public Building::Track {
public:
    explicit CountedTrack(Coordinates t) : Track(t) { ++alive; }
    ~CountedTrack() override { --alive; }
    static int alive;
};
int CountedTrack::alive = 0;

class GameMemoryTest : public test::PlayFixture {
protected:
    Game* StartSkirmish();
    void RunSkirmish(Game* g, SDL_Surface* target);
    void PlayOneGame(SDL_Surface* target);
};

TEST_F(GameMemoryTest, MissingHudFailsTheConstructionWithTheFileName)
{
    dir.WriteGameAssets(SMALL);
    dir.Remove("hud.png");
    try {
        Game g;
        FAIL() << "constructed without a HUD";
    } catch (const std::string& error) {
        EXPECT_NE(error.find("hud.png"), std::string::npos) << error;
    }
    EXPECT_EQ(game, nullptr);
    EXPECT_EQ(currentState, nullptr);

    // A level that cannot be loaded still throws the loader's C string.
    dir.WriteGameAssets();
    dir.Remove("level1");
    EXPECT_THROW(Game(), const char*);
}

TEST_F(GameMemoryTest, TheProgramReportsAMissingHudAndEndsNormally)
{
    dir.WriteGameAssets(SMALL);
    dir.Remove("hud.png");
    // RunApplication starts and stops SDL itself: run it in a child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::StdoutCapture capture;
            capture.Start();
            int code = RunApplication([]() -> State* { return new Game(); });
            std::string out = capture.Stop();
            fprintf(stderr, "%s", out.c_str());
            fflush(stderr);
            // _exit skips the fixture's clean-up: remove the child's own copy.
            std::error_code failed;
            std::filesystem::remove_all(dir.Path(), failed);
            if (failed)
                code = 99;
            _exit(code);
        },
        testing::ExitedWithCode(0), "Exception: [^\n]*hud\\.png\n(.|\n)*Game closed~!");
}

TEST_F(GameMemoryTest, DestroyingTheGameReleasesEveryObjectEverAdded)
{
    dir.WriteGameAssets(SMALL);
    CountedTrack::alive = 0;
    {
        Game* g = StartWritten();
        Level* level = g->GetLevel();
        auto* living = new CountedTrack({5, 5});
        auto* removed = new CountedTrack({6, 5});
        auto* replaced = new CountedTrack({7, 5});
        level->AddObject(living);
        level->AddObject(removed);
        level->AddObject(replaced);
        Frame(16);
        level->RemoveObject(removed); // unlinked at once
        replaced->SetLife(0, false);
        level->AddObject(new CountedTrack({7, 5})); // finishes the wreck
        Frame(16);
        EXPECT_EQ(std::count(level->objects.begin(), level->objects.end(), removed), 0);
        EXPECT_EQ(std::count(level->objects.begin(), level->objects.end(), replaced), 0);
        EXPECT_EQ(CountedTrack::alive, 4); // none released while the game runs
        SetState(nullptr, true);
        EXPECT_EQ(CountedTrack::alive, 0);
        EXPECT_EQ(game, nullptr);
    }

    // A game that was never current clears the global as it goes.
    Game* g = new Game();
    game = g;
    g->GetLevel()->AddObject(new CountedTrack({5, 5}));
    delete g;
    EXPECT_EQ(game, nullptr);
    EXPECT_EQ(CountedTrack::alive, 0);
}

// Three electrons and three oxygens close enough to fight from the start.
const std::string SKIRMISH = test::LevelText(
    20, 19, {{4, 4, "e"}, {4, 6, "e"}, {6, 4, "e"}, {9, 9, "o"}, {9, 7, "o"}, {7, 9, "o"},
             {12, 3, "mi"}, {2, 12, "mc"}});

// A game made current with the player's first commands queued: an attack
// order for an electron, two tracks, and the build mode left again.
Game* GameMemoryTest::StartSkirmish()
{
    Game* g = StartWritten();
    // Each command is polled before the next, as a player's clicks are: a
    // button's notification comes back through the queue behind them.
    test::PushClickTile({4, 4}, g->camera);
    test::PushKey(SDLK_a);
    Frame(16);
    test::PushClickTile({9, 9}, g->camera, SDL_BUTTON_RIGHT);
    test::PushClickOn(g->trackButton);
    Frame(16);
    test::PushClickTile({14, 14}, g->camera);
    test::PushClickTile({15, 14}, g->camera);
    test::PushClickTile({15, 15}, g->camera, SDL_BUTTON_RIGHT);
    Frame(16);
    return g;
}

// A few hundred frames with a picture every ten.
void GameMemoryTest::RunSkirmish(Game* g, SDL_Surface* target)
{
    for (int i = 0; i < 300 && currentState == g; ++i) {
        Frame(16);
        if (i % 10 == 0 && currentState == g)
            g->Draw(target);
    }
}

void GameMemoryTest::PlayOneGame(SDL_Surface* target)
{
    RunSkirmish(StartSkirmish(), target);
    SetState(nullptr, true);
    transition = false;
    test::DrainEvents();
}

TEST_F(GameMemoryTest, AHundredGamesInARowDoNotGrowTheHeap)
{
    dir.WriteGameAssets(SKIRMISH);
    SDL_Surface* target = CreateSurface(800, 600);
    // The first games fill the caches that live for the whole run (sprite
    // descriptions, sounds, stdio buffers).
    PlayOneGame(target);
    PlayOneGame(target);
    const size_t before = mallinfo2().uordblks;
    int fought = 0;
    for (int i = 0; i < 100; ++i) {
        PlayOneGame(target);
        ++fought;
    }
    const size_t after = mallinfo2().uordblks;
    SDL_FreeSurface(target);
    EXPECT_EQ(fought, 100);
    RecordProperty("heapBefore", std::to_string(before));
    RecordProperty("heapAfter", std::to_string(after));
#ifndef TARVELIN_ASAN
    // One game's surfaces alone are about 2 MB and its objects a few KB; the
    // slack allows for allocator bookkeeping only.
    EXPECT_LT(after, before + 64 * 1024) << "before " << before << ", after " << after;
#else
    (void)before;
    (void)after; // the sanitizer's allocator is not glibc's; its leak check runs at exit
#endif
}

TEST_F(GameMemoryTest, TheMemoryGameReallyFightsAndBuilds)
{
    // The memory check is only worth something if the games do what it says.
    dir.WriteGameAssets(SKIRMISH);
    SDL_Surface* target = CreateSurface(800, 600);
    Game* g = StartSkirmish();
    RunSkirmish(g, target);
    SDL_FreeSurface(target);
    ASSERT_EQ(currentState, g);
    int electronLife = 0;
    for (Object* o : g->GetLevel()->objects) {
        auto* c = dynamic_cast<Character::Character*>(o);
        if (c && c->characterType == Character::Character::ELECTRON && c->life > 0)
            electronLife += c->life;
    }
    EXPECT_LT(g->GetLevel()->oxygenCount, 3); // the ordered electron killed one
    EXPECT_LT(electronLife, 30);              // and the oxygens have hit
    EXPECT_NE(g->GetLevel()->GetObject({14, 14}), nullptr);
    EXPECT_NE(g->GetLevel()->GetObject({15, 14}), nullptr);
    EXPECT_EQ(g->copper, 6u);
}

} // namespace
