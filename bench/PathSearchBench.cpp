// One search that floods a 256 x 256 open board: the destination is held by a
// unit in the far corner, so the search has to reach almost every tile.
#include "OldSearch.h"
#include "Scenes.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Electron.h"
#include "play/Game.h"
#include "reference/ReferenceSearch.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

struct FloodBoard {
    std::unique_ptr<bench::Scene> scene;
    Character::Electron* walker = nullptr;
    Coordinates far{255, 255};
};

FloodBoard& Board()
{
    static FloodBoard board;
    if (!board.scene) {
        board.scene = std::make_unique<bench::Scene>(test::LevelText(256, 256));
        board.walker = new Character::Electron({0, 0});
        board.scene->GetLevel().AddObject(board.walker);
        board.scene->GetLevel().AddObject(new Character::Electron(board.far));
    }
    game = &board.scene->GetGame();
    return board;
}

// Times every search on its own and gives the median: other work on the
// machine shows up as a few slow searches, not as a slower middle.
template <class Search> double Run(benchmark::State& state, Search search)
{
    FloodBoard& board = Board();
    std::vector<double> times;
    for (auto _ : state) {
        bench::ForgetKept();
        auto start = std::chrono::steady_clock::now();
        search(*board.walker, board.far);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(board.walker->path.size());
    }
    double median = bench::Percentile(times, 0.5);
    state.counters["route_tiles"] = double(board.walker->path.size());
    state.counters["median_ms"] = median;
    return median;
}

const char* const FLOOD = "flood 256x256, one search (median)";

void BM_FloodOpenBoard(benchmark::State& state)
{
    bench::Record(FLOOD, Run(state, [](Character::Character& unit, Coordinates tile) { unit.GoTo(tile, true); }),
                  1.0);
}

void BM_FloodOpenBoardOld(benchmark::State& state)
{
    bench::RecordOld(FLOOD, Run(state, [](Character::Character& unit, Coordinates tile) {
                         bench::UseOldSearch::planner.GoTo(unit, tile, true);
                     }));
}

void BM_FloodOpenBoardReference(benchmark::State& state)
{
    double reference =
        Run(state, [](Character::Character& unit, Coordinates tile) { test::ReferenceGoTo(unit, tile, true); });
    state.counters["reference_ms"] = reference;
}

} // namespace

BENCHMARK(BM_FloodOpenBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodOpenBoardOld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodOpenBoardReference)->Unit(benchmark::kMillisecond);
