// The large boards: single searches on 1024 x 1024 (a long route, one around
// a wall, a destination walled in, a destination shut in a small room), the crowded
// 1024 x 1024 game frame by frame (Level::Update and Game::Draw), and how a
// frame grows with the board and the crowd. Each is also run with the old
// search, in the same run, for the ratio.
#include "OldSearch.h"
#include "Scenes.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Electron.h"
#include "objects/Oxygen.h"
#include "play/Game.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int BOARD = 1024;

// The cell of cells (indexes on the board) nearest to (x, y).
Coordinates Nearest(const std::vector<int>& cells, int x, int y)
{
    int best = cells[0];
    for (int c : cells)
        if (std::abs(c % BOARD - x) + std::abs(c / BOARD - y) < std::abs(best % BOARD - x) + std::abs(best / BOARD - y))
            best = c;
    return Coordinates{best % BOARD, best / BOARD};
}

// A clustered 1024 x 1024 board with a walker in its largest region and three
// destinations: an open tile far across the region, a unit walled in on four
// sides, and a unit in a closed room of 32 x 32 tiles.
struct SearchBoard {
    std::unique_ptr<bench::Scene> scene;
    Character::Electron* walker = nullptr;
    Coordinates far{0, 0}, walled{0, 0}, shut{0, 0};
};

SearchBoard& Board()
{
    static SearchBoard board;
    if (board.scene) {
        game = &board.scene->GetGame();
        return board;
    }
    std::mt19937 rng(99);
    std::vector<uint8_t> blocked = bench::Clusters(rng, BOARD);
    auto at = [&](int x, int y) -> uint8_t& { return blocked[size_t(x + y * BOARD)]; };
    const int roomX = 600, roomY = 400, room = 32;
    for (int y = roomY - 1; y <= roomY + room; ++y)
        for (int x = roomX - 1; x <= roomX + room; ++x)
            at(x, y) = x < roomX || y < roomY || x >= roomX + room || y >= roomY + room;
    std::vector<int> largest;
    std::vector<int> region = bench::Regions(blocked, BOARD, largest);
    auto nearest = [&](int x, int y) { return Nearest(largest, x, y); };
    Coordinates start = nearest(0, 0);
    board.far = nearest(BOARD - 1, BOARD - 1);
    board.walled = nearest(300, 700);
    at(board.walled.x - 1, board.walled.y) = at(board.walled.x + 1, board.walled.y) = 1;
    at(board.walled.x, board.walled.y - 1) = at(board.walled.x, board.walled.y + 1) = 1;
    board.shut = Coordinates{roomX + room / 2, roomY + room / 2};

    board.scene = std::make_unique<bench::Scene>(bench::LevelText(BOARD, BOARD, blocked));
    Level& level = board.scene->GetLevel();
    board.walker = new Character::Electron(start);
    level.AddObject(board.walker);
    level.AddObject(new Character::Oxygen(board.walled));
    level.AddObject(new Character::Oxygen(board.shut));
    return board;
}

double Searches(benchmark::State& state, Coordinates SearchBoard::*tile, bool old)
{
    SearchBoard& board = Board();
    return bench::Searches(state, *board.walker, board.*tile, old);
}

// The same clustered board with a wall down from the top edge to near the
// bottom one, the walker by the top left corner and the destination by the top
// right: the crow's way is shut, so the guided search takes nearly all of one
// half of the board before it turns the wall's end. The worst kind of case
// for it.
struct WallBoard {
    std::unique_ptr<bench::Scene> scene;
    Character::Electron* walker = nullptr;
    Coordinates goal{0, 0};
};

WallBoard& AroundBoard()
{
    static WallBoard board;
    if (board.scene) {
        game = &board.scene->GetGame();
        return board;
    }
    std::mt19937 rng(99);
    std::vector<uint8_t> blocked = bench::Clusters(rng, BOARD);
    for (int y = 0; y < BOARD - 64; ++y)
        for (int x = BOARD / 2; x < BOARD / 2 + 4; ++x)
            blocked[size_t(x + y * BOARD)] = 1;
    std::vector<int> largest;
    bench::Regions(blocked, BOARD, largest);
    auto nearest = [&](int x, int y) { return Nearest(largest, x, y); };
    board.goal = nearest(BOARD - 1, 0);
    board.scene = std::make_unique<bench::Scene>(bench::LevelText(BOARD, BOARD, blocked));
    board.walker = new Character::Electron(nearest(0, 0));
    board.scene->GetLevel().AddObject(board.walker);
    return board;
}

double AroundSearches(benchmark::State& state, bool old)
{
    WallBoard& board = AroundBoard();
    return bench::Searches(state, *board.walker, board.goal, old);
}

const char* const LONG = "1024x1024: long route found (median)";
const char* const WALLED = "1024x1024: walled-in destination fails (median)";
const char* const SHUT = "1024x1024: destination in a closed room fails";
const char* const AROUND = "1024x1024: long route around a wall (median)";

void BM_LongRoute(benchmark::State& s) { bench::Record(LONG, Searches(s, &SearchBoard::far, false), 5.0); }
void BM_LongRouteOld(benchmark::State& s) { bench::RecordOld(LONG, Searches(s, &SearchBoard::far, true)); }
void BM_WalledIn(benchmark::State& s) { bench::Record(WALLED, Searches(s, &SearchBoard::walled, false), 0.05); }
void BM_WalledInOld(benchmark::State& s) { bench::RecordOld(WALLED, Searches(s, &SearchBoard::walled, true)); }
void BM_ClosedRoom(benchmark::State& s) { bench::Record(SHUT, Searches(s, &SearchBoard::shut, false), 1.0); }
void BM_ClosedRoomOld(benchmark::State& s) { bench::RecordOld(SHUT, Searches(s, &SearchBoard::shut, true)); }
void BM_AroundWall(benchmark::State& s) { bench::Record(AROUND, AroundSearches(s, false), 0); }
void BM_AroundWallOld(benchmark::State& s) { bench::RecordOld(AROUND, AroundSearches(s, true)); }

// A crowded game frame by frame: Level::Update and Game::Draw onto the window
// surface. Two in five units are electrons sent far, the others oxygens near
// them that hunt them. The orders are planned by the game's search in either
// case (the same routes); the frames then run as the game does now, or as it
// did before (the old search, the connection pass after every change).
struct Frames {
    std::vector<double> update, whole;
};

Frames Crowd(int size, int units, int frames, bool old)
{
    auto scene = bench::MakeCrowdScene(7, size, units * 2 / 5, units - units * 2 / 5, size * 5 / 8);
    Level& level = scene->GetLevel();
    Game& play = scene->GetGame();
    std::unique_ptr<bench::UseOldSearch> oldForm;
    if (old)
        oldForm = std::make_unique<bench::UseOldSearch>();
    Frames result;
    for (int f = 0; f < frames; ++f) {
        auto start = std::chrono::steady_clock::now();
        if (old)
            level.ConnectionsChanged(); // as before: the pass after every change
        level.Update(16);
        result.update.push_back(bench::Since(start));
        play.Draw(screen);
        result.whole.push_back(bench::Since(start));
    }
    return result;
}

void Report(benchmark::State& state, const Frames& f)
{
    double total = 0;
    for (double t : f.whole)
        total += t;
    state.SetIterationTime(total / 1000.0);
    state.counters["update_median_ms"] = bench::Percentile(f.update, 0.5);
    state.counters["update_p99_ms"] = bench::Percentile(f.update, 0.99);
    state.counters["frame_median_ms"] = bench::Percentile(f.whole, 0.5);
    state.counters["frame_p99_ms"] = bench::Percentile(f.whole, 0.99);
}

// The scenario: 1024 x 1024, 400 electrons and 600 oxygens, 400 frames.
void Scenario(benchmark::State& state, bool old)
{
    for (auto _ : state) {
        Frames f = Crowd(BOARD, 1000, 400, old);
        Report(state, f);
        const std::string name = "1024x1024, 1000 units: ";
        auto record = [&](const std::string& what, const std::vector<double>& v, double p, double limit) {
            if (old)
                bench::RecordOld(name + what, bench::Percentile(v, p));
            else
                bench::Record(name + what, bench::Percentile(v, p), limit);
        };
        record("frame median", f.whole, 0.5, 4.0);
        record("frame p99", f.whole, 0.99, 16.7);
        record("update median", f.update, 0.5, 4.0);
        record("update p99", f.update, 0.99, 16.7);
    }
}

void BM_Board1024(benchmark::State& state) { Scenario(state, false); }
void BM_Board1024Old(benchmark::State& state) { Scenario(state, true); }

// Frame median and p99 for a board size and a crowd (range 0 and 1), with
// the game's search (range 2 == 0) or the old one; 300 frames.
void BM_Growth(benchmark::State& state)
{
    const int size = int(state.range(0)), units = int(state.range(1));
    const bool old = state.range(2) != 0;
    for (auto _ : state) {
        Frames f = Crowd(size, units, 300, old);
        Report(state, f);
        const std::string name =
            "growth " + std::to_string(size) + "^2, " + std::to_string(units) + " units: frame ";
        for (auto [what, p] : {std::pair<const char*, double>{"median", 0.5}, {"p99", 0.99}}) {
            if (old)
                bench::RecordOld(name + what, bench::Percentile(f.whole, p));
            else
                bench::Record(name + what, bench::Percentile(f.whole, p), 0);
        }
    }
}

void GrowthArgs(benchmark::internal::Benchmark* b)
{
    for (int size : {256, 512, 1024})
        for (int units : {100, 300, 1000})
            for (int old : {0, 1})
                b->Args({size, units, old});
}

} // namespace

BENCHMARK(BM_LongRoute)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongRouteOld)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalledIn)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalledInOld)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosedRoom)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClosedRoomOld)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AroundWall)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AroundWallOld)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Board1024)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Board1024Old)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Growth)->Apply(GrowthArgs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
