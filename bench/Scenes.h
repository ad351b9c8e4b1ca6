#pragma once
// The boards the benchmarks play on, built the same way every time from a
// seed, and the figures the benchmarks leave for the closing summary.

#include "frame/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Game;
class Level;
namespace Character {
class Character;
}

namespace bench {

// A game on a level given as text, written into the benchmark's data folder
// (which main makes the working directory). Sets the global game while it lives.
class Scene {
public:
    explicit Scene(const std::string& levelText);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Game& GetGame() { return *play; }
    Level& GetLevel();

private:
    std::unique_ptr<Game> play;
};

// w x h level text; blocked lists the cells with blocked terrain (row-major).
std::string LevelText(int w, int h, const std::vector<uint8_t>& blocked);

// 256 x 256 board, a fifth of it blocked in clusters, 100 electrons each sent
// to a far tile of their region and 200 oxygens among them.
std::unique_ptr<Scene> MakeStressScene(uint32_t seed);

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

// Milliseconds, filled in by the benchmarks, printed by main at the end.
struct Figures {
    double floodFast = 0, floodReference = 0;
    double stressMedian = 0, stressP99 = 0, stressMax = 0;
    int stressFrames = 0;
    double stressFirstFast = 0, stressFirstReference = 0;
    int stressFirstFrames = 0;
    double level1Median = 0, level1P99 = 0;
    int level1Frames = 0;
};
extern Figures figures;

double Percentile(std::vector<double> values, double p);

} // namespace bench
