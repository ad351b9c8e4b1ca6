// The shipped level played by a scripted person (see ScriptedPerson.h), from
// the intro to the end screen, headless in simulated time: someone new to the
// game (an order every 3 s, half a second to aim, groups by drag) wins in 8
// to 20 minutes, a quick hand in 5 to 12; the same person at an order every
// 6 s, or one who never attacks, loses. Left alone, the board stays quiet for
// a minute.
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

// How a game of a person's style ends: lost, or won in the given minutes of
// game time.
struct Outcome {
    person::Style style;
    bool wins;
    uint32_t fromMin, toMin;
};

person::Style Paced(uint32_t paceMs)
{
    person::Style s = person::FirstTime();
    s.paceMs = paceMs;
    return s;
}

person::Style Passive()
{
    person::Style s = person::FirstTime();
    s.attacks = false;
    return s;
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
        char line[400];
        std::snprintf(line, sizeof line,
                      "%s in %u min %02u s (%u ms) at one order per %u ms, %u ms to aim, groups of up to %d%s: "
                      "%d orders, %d selections, "
                      "%d electrons built, %d lost; MCU wired: %s, first kill: %s",
                      Won() ? "won" : Lost() ? "lost" : "unfinished", gameTime / 60000, gameTime / 1000 % 60,
                      gameTime, style.paceMs, style.aimMs, style.groupSize, style.attacks ? "" : ", never attacking",
                      t.orders, t.selections,
                      built, int(electronsEver.size()) - electronsAlive, since(t.wiredAt).c_str(),
                      since(t.firstKillAt).c_str());
        std::printf("[ person ] %s\n", line);
        RecordProperty("figures", line);
    }

    // The person of the style plays until the end screen, which must be the
    // one the outcome says.
    void Expect(const Outcome& c)
    {
        Play(c.style);
        ASSERT_FALSE(HasFatalFailure());
        if (!c.wins) {
            EXPECT_TRUE(Lost()) << "no defeat after " << gameTime / 1000 << " s";
            return;
        }
        ASSERT_TRUE(Won()) << "no victory after " << gameTime / 1000 << " s";
        EXPECT_GE(gameTime, c.fromMin * 60u * 1000u) << "won too quickly";
        EXPECT_LE(gameTime, c.toMin * 60u * 1000u) << "took too long";
    }

    static bool Won() { return scenario::EndScreenShows("gameover_win.png"); }
    static bool Lost() { return scenario::EndScreenShows("gameover_lose.png"); }

    test::InSourceTree source;
    person::Hands hands;
    uint32_t gameStart = 0, gameTime = 0;
    int electronsAlive = 0, startElectrons = 0;
    std::set<const Object*> electronsEver;
};

// One game each, so that the runner plays them side by side.
const Outcome FIRST_TIME{person::FirstTime(), true, 8, 20};
const Outcome QUICK{person::Quick(), true, 5, 12};
const Outcome EVERY_SIX_SECONDS{Paced(6000), false, 0, 0};
const Outcome NEVER_ATTACKING{Passive(), false, 0, 0};

TEST_F(ScriptedPerson, FirstTimeWinsInEightToTwentyMinutes) { Expect(FIRST_TIME); }
TEST_F(ScriptedPerson, QuickWinsInFiveToTwelveMinutes) { Expect(QUICK); }
TEST_F(ScriptedPerson, AnOrderEverySixSecondsLoses) { Expect(EVERY_SIX_SECONDS); }
TEST_F(ScriptedPerson, NeverAttackingLoses) { Expect(NEVER_ATTACKING); }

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
