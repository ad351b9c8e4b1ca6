#pragma once
// Games on levels written inline. QuietGame is the one way tests start a game
// for the map and its objects; PlayFixture makes one the current screen and
// drives it through the main loop's pass.

#include "frame/Types.h"
#include "support/Frame.h"
#include "support/TestData.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class Game;
class Level;
class Object;

namespace test {

// A Game built on data/<name>, which Start writes from the level text, and on
// whatever else data/ holds, with the loader's lines kept off the output. It
// is the global game, through which map objects reach it, until Stop.
class QuietGame {
public:
    QuietGame() = default;
    ~QuietGame();
    QuietGame(const QuietGame&) = delete;
    QuietGame& operator=(const QuietGame&) = delete;

    Level& Start(const std::string& levelText, const std::string& name = "level1");
    void Stop();

    Game& GetGame() { return *play; }
    const Game& GetGame() const { return *play; }
    Level& GetLevel();
    const Level& GetLevel() const;
    // Puts a unit or a building made by the test on the level.
    template <class T> T* Add(T* object)
    {
        AddObject(object);
        return object;
    }

private:
    void AddObject(Object* object);
    std::unique_ptr<Game> play;
};

// A fresh data folder with the synthetic assets and a quiet game on a level
// of the test's own: the board on which a test puts its units by hand.
class Board {
public:
    explicit Board(const std::string& levelText);

    Level& GetLevel() { return play.GetLevel(); }
    template <class T> T* Add(T* object) { return play.Add(object); }

    TempDataDir dir;
    QuietGame play;
};

// The same for gtest fixtures: Start writes the synthetic assets, then the
// test's own (extra), then builds the game.
class GameFixture : public ::testing::Test {
protected:
    Level* Start(const std::string& levelText, const std::function<void()>& extra = {});
    void TearDown() override { play.Stop(); }
    Object* At(int32_t x, int32_t y) const;

    TempDataDir dir;
    QuietGame play;
    Level* level = nullptr;
};

// data/<name>: seconds of WAV silence, long enough that every play of it is
// still running when a test counts the busy mixer channels.
void WriteLongSound(const TempDataDir& dir, const std::string& name, int seconds = 10);
// Sounds started and not yet finished.
int SoundsPlaying();

// A temporary data directory with the game's synthetic assets and a Game on
// an inline level made current through SetState, as the screen before play
// does, then run frame by frame by the main loop's pass on simulated time.
// TearDown switches to no screen, which destroys whatever is current.
class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the assets and the level, then builds the Game and makes it current.
    Game* Start(const std::string& level);
    // Builds the Game on whatever data/ holds now.
    Game* StartWritten();

    void PumpEvents() { loop.PumpEvents(); }
    void Frame(unsigned int elapsed = 16) { loop.Frame(elapsed); }

    TempDataDir dir;
    LoopDriver loop;
};

} // namespace test
