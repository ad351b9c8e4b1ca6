// Boards on which a route is long for its distance, and big boards: one
// winding corridor filling 1024 x 1024, mazes of 2- and 4-wide corridors,
// 1000 orders at once in a maze, a crowd hunting in a maze, corner to corner
// on open boards from 256 to 4096 squared, 10 000 units on 2048 and 4096
// squared (and 1000 on 648 squared, as crowded as 10 000 on 2048), and the
// memory the level and its search hold. What the old form
// can run is run with it in the same run, for the ratio.
#include "OldSearch.h"
#include "Scenes.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Electron.h"
#include "objects/Oxygen.h"
#include "play/Game.h"
#include "support/Boards.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The process's resident set now and at its highest, in MB.
double ProcessMB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::string(field).size()) / 1024.0;
    return 0;
}

// The level's grids and its search's state, in bytes.
double LevelBytes(Level& level)
{
    return double(level.Terrain().capacity() * sizeof(int32_t) + level.TerrainUsed().capacity() +
                  level.ObjectGrid().capacity() * sizeof(Object*) + level.HeldBits().capacity() * sizeof(uint64_t) +
                  level.objects.capacity() * sizeof(Object*) + level.GetPathSearch().Bytes());
}

// A walker on a board of blocked terrain, and where it is sent.
struct RouteBoard {
    std::unique_ptr<bench::Scene> scene;
    Character::Electron* walker = nullptr;
    std::vector<Coordinates> goals;

    Level& Use()
    {
        game = &scene->GetGame();
        return scene->GetLevel();
    }
};

void Make(RouteBoard& board, int size, const std::vector<uint8_t>& blocked, Coordinates start)
{
    board.scene = std::make_unique<bench::Scene>(test::BoardText(size, size, blocked));
    board.walker = new Character::Electron(start);
    board.scene->GetLevel().AddObject(board.walker);
}

constexpr int SIZE = 1024;

RouteBoard& Winding()
{
    static RouteBoard board;
    if (!board.scene) {
        Make(board, SIZE, test::WindingBoard(SIZE), {0, 0});
        // The corridor's far end (524 799 steps), and a tenth of the way.
        board.goals = {{0, SIZE - 2}, {SIZE / 2, 100}};
    }
    board.Use();
    return board;
}

// A maze from a seed, the walker in its top left cell, sent to the far
// corner's cell and to the middle one.
RouteBoard& Maze(int corridor)
{
    static RouteBoard boards[5];
    RouteBoard& board = boards[corridor];
    if (!board.scene) {
        const int n = test::MazeCells(SIZE, corridor);
        auto tile = [&](int cx, int cy) { return Coordinates{test::MazeTile(cx, corridor), test::MazeTile(cy, corridor)}; };
        Make(board, SIZE, test::MazeBoard(uint32_t(77 + corridor), SIZE, corridor), tile(0, 0));
        board.goals = {tile(n - 1, n - 1), tile(n / 2, n / 2)};
    }
    board.Use();
    return board;
}

double Searches(benchmark::State& state, RouteBoard& board, Coordinates goal, bool old)
{
    board.Use();
    return bench::Searches(state, *board.walker, goal, old);
}

const char* const WINDING = "winding 1024x1024: the whole corridor, 524799 tiles (median)";
const char* const WINDING_SHORT = "winding 1024x1024: a tenth of the corridor (median)";
const char* const WINDING_BYTES = "winding 1024x1024: search state, bytes per tile";
const char* const MAZE2 = "maze 2-wide 1024x1024: corner to corner (median)";
const char* const MAZE2_MID = "maze 2-wide 1024x1024: corner to middle (median)";
const char* const MAZE4 = "maze 4-wide 1024x1024: corner to corner (median)";
const char* const MAZE4_MID = "maze 4-wide 1024x1024: corner to middle (median)";

void RouteFigure(benchmark::State& state, const char* name, RouteBoard& board, size_t goal, bool old)
{
    const double median = Searches(state, board, board.goals[goal], old);
    if (old)
        bench::RecordOld(name, median);
    else
        bench::Record(name, median, 0, 1.0);
}

void BM_Winding(benchmark::State& s) { RouteFigure(s, WINDING, Winding(), 0, s.range(0) != 0); }
void BM_WindingShort(benchmark::State& s) { RouteFigure(s, WINDING_SHORT, Winding(), 1, s.range(0) != 0); }
void BM_Maze2(benchmark::State& s) { RouteFigure(s, MAZE2, Maze(2), 0, s.range(0) != 0); }
void BM_Maze2Mid(benchmark::State& s) { RouteFigure(s, MAZE2_MID, Maze(2), 1, s.range(0) != 0); }
void BM_Maze4(benchmark::State& s) { RouteFigure(s, MAZE4, Maze(4), 0, s.range(0) != 0); }
void BM_Maze4Mid(benchmark::State& s) { RouteFigure(s, MAZE4_MID, Maze(4), 1, s.range(0) != 0); }

// After both searches have run over the whole corridor.
void BM_WindingBytes(benchmark::State& state)
{
    RouteBoard& board = Winding();
    Level& level = board.Use();
    for (auto _ : state) {
        board.walker->GoTo(board.goals[0], true);
        bench::UseOldSearch::planner.GoTo(*board.walker, board.goals[0], true);
    }
    const double tiles = double(SIZE) * SIZE;
    bench::Record(WINDING_BYTES, double(level.GetPathSearch().Bytes()) / tiles, 0, 1.0);
    bench::RecordOld(WINDING_BYTES, double(bench::UseOldSearch::planner.Bytes()) / tiles);
    state.counters["process_MB"] = ProcessMB("VmRSS:");
}

// Open tiles of a board, from a seed, that no unit holds.
Coordinates OpenTile(Level& level, std::mt19937& rng)
{
    for (;;) {
        Coordinates c{std::uniform_int_distribution<int>(0, int(level.width) - 1)(rng),
                      std::uniform_int_distribution<int>(0, int(level.height) - 1)(rng)};
        if (!level.IsTerrainUsed(c))
            return c;
    }
}

// 1000 electrons in the 4-wide maze, each ordered to a tile far off at once.
const char* const ORDERS = "maze 4-wide 1024x1024: 1000 orders at once (total)";

void BM_MazeOrders(benchmark::State& state)
{
    static std::vector<std::pair<Character::Character*, Coordinates>> orders;
    RouteBoard& board = Maze(4);
    Level& level = board.Use();
    if (orders.empty()) {
        std::mt19937 rng(4444);
        for (int i = 0; i < 1000; ++i) {
            auto* unit = new Character::Electron(OpenTile(level, rng));
            level.AddObject(unit);
            Coordinates to = OpenTile(level, rng);
            orders.emplace_back(unit, to);
        }
    }
    const bool old = state.range(0) != 0;
    std::vector<double> times;
    size_t steps = 0;
    for (auto _ : state) {
        bench::ForgetKept();
        auto start = std::chrono::steady_clock::now();
        steps = 0;
        for (auto& [unit, to] : orders) {
            if (old)
                bench::UseOldSearch::planner.GoTo(*unit, to, false);
            else
                unit->GoTo(to, false);
            steps += unit->path.size();
        }
        times.push_back(bench::Since(start));
    }
    state.counters["route_tiles"] = double(steps);
    const double median = bench::Percentile(times, 0.5);
    if (old)
        bench::RecordOld(ORDERS, median);
    else
        bench::Record(ORDERS, median, 0, 1.0);
}

// 1000 electrons standing in the 2-wide maze, each with an oxygen a few
// tiles off (where its scan sees it), no orders: the oxygens hunt.
std::unique_ptr<bench::Scene> HuntScene()
{
    auto scene = std::make_unique<bench::Scene>(test::BoardText(SIZE, SIZE, test::MazeBoard(79, SIZE, 2)));
    Level& level = scene->GetLevel();
    std::mt19937 rng(5555);
    std::vector<Coordinates> electrons;
    for (int i = 0; i < 1000; ++i) {
        Coordinates c = OpenTile(level, rng);
        level.AddObject(new Character::Electron(c));
        electrons.push_back(c);
    }
    for (Coordinates e : electrons) {
        for (int attempt = 0; attempt < 400; ++attempt) {
            Coordinates c{e.x + std::uniform_int_distribution<int>(-5, 4)(rng),
                          e.y + std::uniform_int_distribution<int>(-5, 4)(rng)};
            if (!level.IsTerrainUsed(c)) {
                level.AddObject(new Character::Oxygen(c));
                break;
            }
        }
    }
    return scene;
}

const char* const HUNT_MEDIAN = "maze 2-wide 1024x1024, 1000 oxygens hunting: update median";
const char* const HUNT_P99 = "maze 2-wide 1024x1024, 1000 oxygens hunting: update p99";

void BM_MazeHunt(benchmark::State& state)
{
    static size_t fastFingerprint = 0;
    const bool old = state.range(0) != 0;
    for (auto _ : state) {
        auto scene = HuntScene();
        Level& level = scene->GetLevel();
        std::unique_ptr<bench::UseOldSearch> oldForm;
        if (old)
            oldForm = std::make_unique<bench::UseOldSearch>();
        std::vector<double> frames;
        for (int f = 0; f < 300; ++f) {
            auto start = std::chrono::steady_clock::now();
            level.Update(16);
            frames.push_back(bench::Since(start));
        }
        double total = 0;
        for (double t : frames)
            total += t;
        state.SetIterationTime(total / 1000.0);
        state.counters["update_median_ms"] = bench::Percentile(frames, 0.5);
        state.counters["update_p99_ms"] = bench::Percentile(frames, 0.99);
        if (old) {
            bench::RecordOld(HUNT_MEDIAN, bench::Percentile(frames, 0.5));
            bench::RecordOld(HUNT_P99, bench::Percentile(frames, 0.99));
            if (fastFingerprint != 0 && bench::Fingerprint(level) != fastFingerprint)
                state.SkipWithError("the old search's run is not the same game as the game's run");
        } else {
            bench::Record(HUNT_MEDIAN, bench::Percentile(frames, 0.5), 0, 1.0);
            bench::Record(HUNT_P99, bench::Percentile(frames, 0.99), 8.0, 1.0);
            fastFingerprint = bench::Fingerprint(level);
        }
    }
}

// A board of size x size with a fifth blocked in clusters, and the tiles of
// its largest region nearest two corners.
struct OpenBoard {
    std::vector<uint8_t> blocked;
    std::vector<int> region, largest;
    Coordinates Nearest(int size, int x, int y) const
    {
        int best = largest[0];
        auto far = [&](int c) { return std::abs(c % size - x) + std::abs(c / size - y); };
        for (int c : largest)
            if (far(c) < far(best))
                best = c;
        return Coordinates{best % size, best / size};
    }
};

OpenBoard Clustered(int size)
{
    std::mt19937 rng(99);
    OpenBoard b;
    b.blocked = bench::Clusters(rng, size);
    b.region = bench::Regions(b.blocked, size, b.largest);
    return b;
}

std::string OpenName(int size)
{
    return "open " + std::to_string(size) + "x" + std::to_string(size) + ": corner to corner (median)";
}

const char* const GROWTH = "open 4096x4096 / 1024x1024 corner to corner (ratio)";

void BM_OpenCorners(benchmark::State& state)
{
    const int size = int(state.range(0));
    OpenBoard open = Clustered(size);
    RouteBoard board;
    Make(board, size, open.blocked, open.Nearest(size, 0, 0));
    const Coordinates goal = open.Nearest(size, size - 1, size - 1);
    std::vector<double> times;
    for (auto _ : state) {
        bench::ForgetKept();
        auto start = std::chrono::steady_clock::now();
        board.walker->GoTo(goal, true);
        times.push_back(bench::Since(start));
    }
    state.counters["route_tiles"] = double(board.walker->path.size());
    std::vector<double> oldTimes;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        bench::UseOldSearch::planner.GoTo(*board.walker, goal, true);
        oldTimes.push_back(bench::Since(start));
    }
    const double median = bench::Percentile(times, 0.5);
    bench::Record(OpenName(size), median, size == 4096 ? 5.0 : 0, 1.0);
    bench::RecordOld(OpenName(size), bench::Percentile(oldTimes, 0.5));
    state.counters["median_ms"] = median;
    if (size == 4096)
        for (const bench::Figure& f : bench::figures)
            if (f.what == OpenName(1024) && f.value > 0)
                bench::Record(GROWTH, median / f.value, 4.5);
}

// electrons + oxygens units on a clustered board: the electrons in its
// largest region, nine in ten ordered to a tile of it at least 5/8 of the
// side away, the others to a tile of another region (no route); each oxygen
// a few tiles from an electron, hunting it. Frames: Level::Update and
// Game::Draw onto the window surface.
struct CrowdFigures {
    std::vector<double> update, whole;
    double bytesPerTile = 0;
};

CrowdFigures BigCrowd(int size, int units, int frames)
{
    OpenBoard open = Clustered(size);
    bench::Scene scene(test::BoardText(size, size, open.blocked));
    Level& level = scene.GetLevel();
    std::mt19937 rng(uint32_t(size + units));
    const int largestRegion = open.region[size_t(open.largest[0])];
    auto pick = [&](bool inLargest) {
        for (;;) {
            Coordinates c = OpenTile(level, rng);
            if ((open.region[level.Index(c)] == largestRegion) == inLargest)
                return c;
        }
    };
    const int electronCount = units * 2 / 5;
    std::vector<Character::Electron*> electrons;
    for (int i = 0; i < electronCount; ++i) {
        auto* e = new Character::Electron(pick(true));
        level.AddObject(e);
        electrons.push_back(e);
    }
    for (int i = electronCount; i < units; ++i) {
        Coordinates home = electrons[size_t(i) % electrons.size()]->Tile();
        Coordinates t = pick(true);
        for (int attempt = 0; attempt < 200; ++attempt) {
            Coordinates c{home.x + std::uniform_int_distribution<int>(-6, 6)(rng),
                          home.y + std::uniform_int_distribution<int>(-6, 6)(rng)};
            if (!level.IsTerrainUsed(c) && open.region[level.Index(c)] == largestRegion) {
                t = c;
                break;
            }
        }
        level.AddObject(new Character::Oxygen(t));
    }
    for (size_t i = 0; i < electrons.size(); ++i) {
        Coordinates from = electrons[i]->Tile(), to = from;
        if (i % 10 == 9)
            to = pick(false);
        else
            while (std::abs(to.x - from.x) + std::abs(to.y - from.y) < size * 5 / 8)
                to = pick(true);
        electrons[i]->GoTo(to, false);
    }
    CrowdFigures result;
    result.bytesPerTile = LevelBytes(level) / (double(size) * size);
    for (int f = 0; f < frames; ++f) {
        auto start = std::chrono::steady_clock::now();
        level.Update(16);
        result.update.push_back(bench::Since(start));
        scene.GetGame().Draw(screen);
        result.whole.push_back(bench::Since(start));
    }
    return result;
}

std::string CrowdName(int size, int units, const char* what)
{
    return std::to_string(size) + "x" + std::to_string(size) + ", " + std::to_string(units) + " units: " + what;
}

const char* const FLAT = "2048x2048, update per unit, 10000 / 1000 units (ratio)";
// The same with the 1000 units as crowded as the 10 000 (on 648 x 648, a
// tenth of the area): more units to a tile meet more often, and their
// oxygens more often hunt an electron across a wall, so this part of the
// growth is the game's own work; what is left is the crowd's size.
const char* const FLAT_DENSE = "2048x2048 10000 / 648x648 1000 units, as crowded: update per unit (ratio)";
const char* const BYTES_4096 = "4096x4096, 10000 units: level and search, bytes per tile";

void BM_BigCrowd(benchmark::State& state)
{
    static double perUnit1000 = 0, perUnitDense = 0;
    const int size = int(state.range(0)), units = int(state.range(1));
    for (auto _ : state) {
        CrowdFigures f = BigCrowd(size, units, 300);
        double total = 0;
        for (double t : f.whole)
            total += t;
        state.SetIterationTime(total / 1000.0);
        const double median = bench::Percentile(f.whole, 0.5), p99 = bench::Percentile(f.whole, 0.99);
        const double perUnit = bench::Percentile(f.update, 0.5) * 1000.0 / units;
        state.counters["game_median_ms"] = median;
        state.counters["game_p99_ms"] = p99;
        state.counters["update_us_per_unit"] = perUnit;
        const bool big = units >= 10000;
        bench::Record(CrowdName(size, units, "game median"), median, big ? 8.0 : 0);
        bench::Record(CrowdName(size, units, "game p99"), p99, big ? 16.7 : 0);
        bench::Record(CrowdName(size, units, "update per unit, us (median)"), perUnit, 0);
        if (size == 2048 && units == 1000)
            perUnit1000 = perUnit;
        if (size == 648 && units == 1000)
            perUnitDense = perUnit;
        if (size == 2048 && units == 10000 && perUnit1000 > 0)
            bench::Record(FLAT, perUnit / perUnit1000, 1.25);
        if (size == 2048 && units == 10000 && perUnitDense > 0)
            bench::Record(FLAT_DENSE, perUnit / perUnitDense, 0);
        if (size == 4096) {
            bench::Record(BYTES_4096, f.bytesPerTile, 20.0);
            bench::Record("4096x4096, 10000 units: whole process, MB now", ProcessMB("VmRSS:"), 0);
            bench::Record("whole process so far, MB at the highest", ProcessMB("VmHWM:"), 0);
        }
    }
}

void OldAndNew(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(1); }

} // namespace

BENCHMARK(BM_Winding)->Apply(OldAndNew)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindingShort)->Apply(OldAndNew)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindingBytes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Maze2)->Apply(OldAndNew)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Maze2Mid)->Apply(OldAndNew)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Maze4)->Apply(OldAndNew)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Maze4Mid)->Apply(OldAndNew)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MazeOrders)->Apply(OldAndNew)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MazeHunt)->Apply(OldAndNew)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCorners)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigCrowd)
    ->Args({648, 1000})
    ->Args({2048, 1000})
    ->Args({2048, 10000})
    ->Args({4096, 10000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
