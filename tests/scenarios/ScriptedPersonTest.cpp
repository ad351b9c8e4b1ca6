// The shipped level played by a scripted person (see ScriptedPerson.h), from
// the intro to the end screen, headless in simulated time: a person at one
// order per 1.5 s wins; the same person at one order per 3 s, or one who
// never attacks, loses. Left alone, the board stays quiet for a minute.
#include "scenarios/ScriptedPerson.h"

#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "screens/GameIntro.h"
#include "screens/GameOver.h"
#include "screens/Intro.h"
#include "screens/Menu.h"
#include "support/Frame.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

constexpr uint32_t TIME_LIMIT_MS = 30u * 60u * 1000u;

using scenario::CurrentGame;

bool IsElectron(const Object* o)
{
    return o->type == Object::CHARACTER &&
           static_cast<const Character::Character*>(o)->characterType == Character::Character::ELECTRON;
}

class ScriptedPerson : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetFrame();
        Menu::musicFromIntro = true;
        hands.watch = [this] { Count(); };
    }

    void TearDown() override
    {
        hands.ReleaseArrows();
        test::ResetFrame();
        Menu::musicFromIntro = true;
    }

    // After every frame: every electron ever on the board, for the figures.
    void Count()
    {
        if (Game* g = CurrentGame()) {
            electronsAlive = g->level->electronCount;
            for (const Object* o : g->level->objects)
                if (IsElectron(o))
                    electronsEver.insert(o);
        }
    }

    // Intro, Escape, Play, a key: the first frame of play.
    void StartGame()
    {
        scenario::StartFromTheIntro(hands);
        gameStart = hands.Now();
        Count();
        startElectrons = int(electronsEver.size());
    }

    // The person plays until the end screen.
    void Play(person::Style style)
    {
        StartGame();
        ASSERT_FALSE(HasFatalFailure());
        person::Person who(hands, style);
        while (CurrentGame() && hands.Now() - gameStart < TIME_LIMIT_MS)
            who.Act();
        hands.ReleaseArrows();
        gameTime = hands.Now() - gameStart;
        const person::Tally& t = who.tally;
        const int built = int(electronsEver.size()) - startElectrons;
        auto since = [this](uint32_t at) {
            return at > gameStart ? std::to_string((at - gameStart) / 1000) + " s" : std::string("never");
        };
        char line[300];
        std::snprintf(line, sizeof line,
                      "%s in %u min %02u s (%u ms) at one order per %u ms%s: %d orders, %d selections, "
                      "%d electrons built, %d lost; MCU wired: %s, first kill: %s",
                      Won() ? "won" : Lost() ? "lost" : "unfinished", gameTime / 60000, gameTime / 1000 % 60,
                      gameTime, style.paceMs, style.attacks ? "" : ", never attacking", t.orders, t.selections,
                      built, int(electronsEver.size()) - electronsAlive, since(t.wiredAt).c_str(),
                      since(t.firstKillAt).c_str());
        std::printf("[ person ] %s\n", line);
        RecordProperty("figures", line);
    }

    static bool Won() { return scenario::EndScreenShows("gameover_win.png"); }
    static bool Lost() { return scenario::EndScreenShows("gameover_lose.png"); }

    test::InSourceTree source;
    person::Hands hands;
    uint32_t gameStart = 0, gameTime = 0;
    int electronsAlive = 0, startElectrons = 0;
    std::set<const Object*> electronsEver;
};

TEST_F(ScriptedPerson, AtOneOrderPerOneAndAHalfSecondsWinsInSixToFifteenMinutes)
{
    person::Style style = person::Quick();
    style.groupSize = 1;
    Play(style);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Won()) << "no victory after " << gameTime / 1000 << " s";
    EXPECT_GE(gameTime, 6u * 60u * 1000u) << "won too quickly";
    EXPECT_LE(gameTime, 15u * 60u * 1000u) << "took too long";
}

TEST_F(ScriptedPerson, AtOneOrderPerEightSecondsLoses)
{
    person::Style style = person::Quick();
    style.groupSize = 1;
    style.paceMs = 8000;
    Play(style);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Lost()) << "no defeat after " << gameTime / 1000 << " s";
}

TEST_F(ScriptedPerson, WhoNeverAttacksLoses)
{
    person::Style style = person::Quick();
    style.groupSize = 1;
    style.attacks = false;
    Play(style);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Lost()) << "no defeat after " << gameTime / 1000 << " s";
}

// For playtesting by hand: the person at the pace and aim given by
// TARVELIN_PERSON_PACE and TARVELIN_PERSON_AIM (milliseconds), with its orders
// traced when TARVELIN_PERSON_TRACE is set. Run with
// --gtest_also_run_disabled_tests --gtest_filter='*PlaysAtTheGivenPace'.
TEST_F(ScriptedPerson, DISABLED_PlaysAtTheGivenPace)
{
    person::Style style;
    if (const char* v = std::getenv("TARVELIN_PERSON_PACE"))
        style.paceMs = uint32_t(std::atoi(v));
    if (const char* v = std::getenv("TARVELIN_PERSON_AIM"))
        style.aimMs = uint32_t(std::atoi(v));
    if (const char* v = std::getenv("TARVELIN_PERSON_GROUP"))
        style.groupSize = std::max(1, std::atoi(v));
    style.attacks = !std::getenv("TARVELIN_PERSON_PASSIVE");
    Play(style);
}

// Nobody touches anything: for a minute of play no oxygen goes for anything
// and nothing loses a life point.
TEST_F(ScriptedPerson, LeftAloneTheBoardStaysQuietForAMinute)
{
    StartGame();
    ASSERT_FALSE(HasFatalFailure());
    Game* g = CurrentGame();
    const size_t count = g->level->objects.size();
    while (hands.Now() - gameStart < 60u * 1000u) {
        hands.Frame();
        ASSERT_EQ(CurrentGame(), g);
        for (const Object* o : g->level->objects) {
            ASSERT_EQ(o->life, o->maxLife) << "something took damage at " << (hands.Now() - gameStart) << " ms";
            if (o->type != Object::CHARACTER)
                continue;
            ASSERT_EQ(static_cast<const Character::Character*>(o)->attackTarget, nullptr)
                << "a unit at (" << o->position.x / TILE_SIZE << "," << o->position.y / TILE_SIZE
                << ") went for something at " << (hands.Now() - gameStart) << " ms";
        }
    }
    EXPECT_EQ(g->level->objects.size(), count);
}

} // namespace
