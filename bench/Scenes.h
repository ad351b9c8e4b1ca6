#pragma once
// The boards the benchmarks play on, built the same way every time from a
// seed, and the figures the benchmarks leave for the closing summary.

#include "frame/Types.h"
#include "support/GameFixture.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

class Game;
class Level;
namespace Character {
class Character;
}
namespace benchmark {
class State;
}

namespace bench {

// A game on a level given as text, written into the benchmark's data folder
// (which main makes the working directory). Sets the global game while it lives.
class Scene {
public:
    explicit Scene(const std::string& levelText);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Game& GetGame() { return play.GetGame(); }
    Level& GetLevel() { return play.GetLevel(); }

private:
    test::QuietGame play;
};

// w x h level text; blocked lists the cells with blocked terrain (row-major).
// The shared test builder does the writing.
std::string LevelText(int w, int h, const std::vector<uint8_t>& blocked);

// A size x size board with a fifth of it blocked in clusters grown by random
// walks (1: blocked), and the open regions: each open cell's region number,
// -1 where blocked; largest gets the cells of the largest region.
std::vector<uint8_t> Clusters(std::mt19937& rng, int size);
std::vector<int> Regions(const std::vector<uint8_t>& blocked, int size, std::vector<int>& largest);

// 256 x 256 board, a fifth of it blocked in clusters, 100 electrons each sent
// to a far tile of their region and 200 oxygens among them.
std::unique_ptr<Scene> MakeStressScene(uint32_t seed);

// size x size board, a fifth blocked in clusters; the electrons each sent to
// a tile of their region at least orderDistance steps away (as the crow
// walks), the oxygens placed near them to hunt them.
std::unique_ptr<Scene> MakeCrowdScene(uint32_t seed, int size, int electrons, int oxygens,
                                      int orderDistance);

// The shipped level 1 (read from the source tree).
std::string ShippedLevel1();

// Keeps the electrons of a level busy: each living one gets an order in turn
// (gather from a mine, attack an oxygen, walk somewhere), one every interval.
class Busy {
public:
    explicit Busy(Level& level);
    void Frame(Level& level);

private:
    std::vector<Character::Character*> electrons;
    int frame = 0;
    int next = 0;
};

// A figure for the closing summary, in milliseconds unless its name says
// otherwise: what was measured, its target (at most limit, 0 for none), the
// same measured with the old form of the search in the same run (0 when not
// measured), and the most that value / old may be (0 for no such target).
// Record and RecordOld fill in the figure of that name, in either order.
struct Figure {
    std::string what;
    double value;
    double limit;
    double old;
    double maxRatio;
};
extern std::vector<Figure> figures;
void Record(const std::string& what, double value, double limit, double maxRatio = 0);
void RecordOld(const std::string& what, double old);
// Whether a figure meets its targets; one with old == 0 and a ratio target does not.
bool Holds(const Figure& f);

double Percentile(std::vector<double> values, double p);

// Milliseconds since start.
double Since(std::chrono::steady_clock::time_point start);

// Forgets the routes and failures the running game's search keeps: a timed
// order is searched, as a new order is, not answered from them.
void ForgetKept();

// The median of single searches by walker toward tile, with the game's search
// or the old one; the route's length and the median go to the counters.
double Searches(benchmark::State& state, Character::Character& walker, Coordinates tile, bool old);

// Positions, life, orders and paths of every unit, to show that two runs
// played the same game.
size_t Fingerprint(const Level& level);

} // namespace bench
