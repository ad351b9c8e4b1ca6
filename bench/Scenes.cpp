/*
 * Builds repeatable boards and crowds for the benchmarks, times path searches on them and gathers
 * the named figures. A scene starts as a blocked map, whose open cells are labelled by region; it
 * becomes level text, is loaded as a game, and then gets units and orders. One seeded generator
 * feeds the board and every later roll, so adding, dropping or reordering a draw changes all that
 * follows. The list of figures and the scene counter are shared by the whole program.
 */
#include "Scenes.h"
#include "OldSearch.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Electron.h"
#include "objects/Oxygen.h"
#include "objects/RunningGame.h"
#include "play/Game.h"
#include "support/Boards.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace bench {

std::vector<Figure> figures;

namespace {

// Adds a zeroed figure when the name is new. The reference points into the vector, so a later
// addition may invalidate it; callers write through it at once.
Figure& Named(const std::string& what)
{
    for (Figure& f : figures)
        if (f.what == what)
            return f;
    figures.push_back(Figure{what, 0, 0, 0, 0});
    return figures.back();
}

} // namespace

void Record(const std::string& what, double value, double limit, double maxRatio)
{
    Figure& f = Named(what);
    f.value = value;
    f.limit = limit;
    f.maxRatio = maxRatio;
}

bool Holds(const Figure& f)
{
    // Written as a negated <= so that a NaN value fails the target too.
    if (f.limit > 0 && !(f.value <= f.limit))
        return false;
    // Testing old first avoids dividing by zero. With value 3, old 4 and maxRatio 0.5, the ratio
    // 0.75 fails.
    if (f.maxRatio > 0 && !(f.old > 0 && f.value / f.old <= f.maxRatio))
        return false;
    return true;
}

void RecordOld(const std::string& what, double old) { Named(what).old = old; }

namespace {

int sceneCount = 0;

} // namespace

Scene::Scene(const std::string& levelText)
{
    // The counter gives each scene its own level name, starting at bench_level_1.
    play.Start(levelText, "bench_level_" + std::to_string(++sceneCount));
}

std::string LevelText(int w, int h, const std::vector<uint8_t>& blocked)
{
    std::vector<test::Cell> walls;
    // Row-major index to column and row: with w = 4, cell 6 is column 2, row 1.
    for (size_t i = 0; i < blocked.size(); ++i)
        if (blocked[i])
            walls.push_back({int(i) % w, int(i) / w, "7"});
    return test::LevelText(w, h, walls);
}

std::vector<uint8_t> Clusters(std::mt19937& rng, int size) { return test::ClusterBoard(rng, size); }

std::vector<int> Regions(const std::vector<uint8_t>& blocked, int size, std::vector<int>& largest)
{
    const int w = size, h = size;

    // Regions of open ground, so that every walk has somewhere to go.
    std::vector<int> region(blocked.size(), -1);
    // Flood fill from each unlabelled open cell. A region's number is the index of its first cell,
    // so numbers are unique but not consecutive.
    for (size_t i = 0; i < blocked.size(); ++i) {
        if (blocked[i] || region[i] >= 0)
            continue;
        std::vector<int> cells{int(i)};
        region[i] = int(i);
        // The list doubles as the queue: it grows during the loop, so its size must be read again
        // on each pass.
        for (size_t k = 0; k < cells.size(); ++k) {
            int c = cells[k], cx = c % w, cy = c / w;
            // Neighbours beyond an edge become -1; without the column tests, c - 1 and c + 1 would
            // wrap into the adjoining row.
            const int next[4] = {cx > 0 ? c - 1 : -1, cx + 1 < w ? c + 1 : -1, cy > 0 ? c - w : -1,
                                 cy + 1 < h ? c + w : -1};
            for (int n : next)
                if (n >= 0 && !blocked[size_t(n)] && region[size_t(n)] < 0) {
                    // Labelled when queued, not when visited, so no cell enters the list twice.
                    region[size_t(n)] = int(i);
                    cells.push_back(n);
                }
        }
        // On a tie the earlier region stays. The comparison starts from what the caller passed in,
        // so largest should arrive empty.
        if (cells.size() > largest.size())
            largest.swap(cells);
    }
    return region;
}

std::unique_ptr<Scene> MakeStressScene(uint32_t seed) { return MakeCrowdScene(seed, 256, 100, 200, 160); }

std::unique_ptr<Scene> MakeCrowdScene(uint32_t seed, int size, int electronCount, int oxygenCount,
                                      int orderDistance)
{
    const int w = size, h = size;
    std::mt19937 rng(seed);
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    std::vector<uint8_t> blocked = Clusters(rng, size);
    std::vector<int> largest;
    std::vector<int> region = Regions(blocked, size, largest);

    auto scene = std::make_unique<Scene>(LevelText(w, h, blocked));
    Level& level = scene->GetLevel();
    // Draws from the largest region until the level reports a tile unused. It needs a non-empty
    // region with a free tile left, or it never returns.
    auto pickOpen = [&]() {
        for (;;) {
            int c = largest[size_t(roll(0, int(largest.size()) - 1))];
            Coordinates t{c % w, c / w};
            if (!level.IsTerrainUsed(t))
                return t;
        }
    };

    std::vector<Character::Electron*> electrons;
    for (int i = 0; i < electronCount; ++i) {
        auto* e = new Character::Electron(pickOpen());
        level.AddObject(e);
        electrons.push_back(e);
    }
    // Each oxygen near an electron, in its region; failing that, anywhere.
    for (int i = 0; i < oxygenCount; ++i) {
        // Oxygens are dealt out in rotation: with 100 electrons and 200 oxygens, electron 0 gets
        // numbers 0 and 100. electronCount must be above zero if there are oxygens.
        const Character::Electron* near = electrons[size_t(i % electronCount)];
        Coordinates home{near->position.x / TILE_SIZE, near->position.y / TILE_SIZE};
        Coordinates t = home;
        bool found = false;
        for (int attempt = 0; attempt < 500 && !found; ++attempt) {
            // Braces fix the order of the two rolls, x before y, which keeps the sequence
            // repeatable.
            t = Coordinates{home.x + roll(-6, 6), home.y + roll(-6, 6)};
            // The offset can leave the board, so the region lookup relies on IsTerrainUsed having
            // ruled such tiles out first.
            found = !level.IsTerrainUsed(t) && region[level.Index(t)] == region[level.Index(home)];
        }
        if (!found)
            t = pickOpen();
        level.AddObject(new Character::Oxygen(t));
    }
    for (Character::Electron* e : electrons) {
        Coordinates from{e->position.x / TILE_SIZE, e->position.y / TILE_SIZE};
        Coordinates to = pickOpen();
        // Distance is counted in tiles along both axes: from (10, 10) to (100, 60) is 140, which
        // is redrawn when 160 is asked. Some free tile must be far enough from every electron, or
        // this loops for ever.
        while (std::abs(to.x - from.x) + std::abs(to.y - from.y) < orderDistance)
            to = pickOpen();
        e->GoTo(to, false);
    }
    return scene;
}

std::string ShippedLevel1()
{
    std::ifstream file(std::string(TARVELIN_SOURCE_DIR) + "/data/level1");
    if (!file)
        throw std::runtime_error("data/level1 is missing from the source tree");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Collects the electrons once; ones added later get no orders. Frame reads life through these
// pointers, so the units must stay allocated while it is called.
Busy::Busy(Level& level)
{
    for (Object* o : level.objects)
        if (o->type == Object::CHARACTER &&
            static_cast<Character::Character*>(o)->characterType == Character::Character::ELECTRON)
            electrons.push_back(static_cast<Character::Character*>(o));
}

void Busy::Frame(Level& level)
{
    // An order every 40 frames, to each electron in turn, cycling through
    // the three kinds of order.
    if (frame++ % 40 != 0 || electrons.empty())
        return;
    // With 100 electrons, orders 0 to 99 gather, 100 to 199 attack and 200 to 299 walk; order 150
    // goes to electron 50 as an attack.
    Character::Character* e = electrons[size_t(next % int(electrons.size()))];
    int kind = (next / int(electrons.size())) % 3;
    // Advanced before the life check, so a dead electron uses up its turn instead of blocking the
    // rotation.
    ++next;
    if (e->life <= 0)
        return;
    auto distance = [&](const Object* o) {
        return std::abs(o->position.x - e->position.x) + std::abs(o->position.y - e->position.y);
    };
    Object* best = nullptr;
    for (Object* o : level.objects) {
        if (o->life <= 0)
            continue;
        bool wanted = kind == 0 ? o->type == Object::BUILDING &&
                                      static_cast<Building::Building*>(o)->buildingType == Building::Building::MINE
                                : o->type == Object::CHARACTER &&
                                      static_cast<Character::Character*>(o)->characterType ==
                                          Character::Character::OXYGEN;
        if (wanted && (!best || distance(o) < distance(best)))
            best = o;
    }
    // With no living target of the wanted kind, the order becomes a walk to the tile mirrored
    // through the board's centre: on a width of 256, column 10 goes to 245.
    if (kind == 0 && best)
        e->Gather(best);
    else if (kind == 1 && best)
        e->Attack(best);
    else
        e->GoTo(Coordinates{int32_t(level.width) - 1 - e->position.x / TILE_SIZE,
                            int32_t(level.height) - 1 - e->position.y / TILE_SIZE},
                false);
}

// Sorts its own copy and picks the nearest rank without averaging: for four values and p = 0.5,
// 1.5 + 0.5 gives index 2, the third smallest.
double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t index = size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void ForgetKept()
{
    if (Level* level = RunningGame::GetLevel())
        level->GetPathSearch().Forget();
}

double Searches(benchmark::State& state, Character::Character& walker, Coordinates tile, bool old)
{
    std::vector<double> times;
    for (auto _ : state) {
        // Done before the clock starts, so that forgetting is not part of the measured time.
        ForgetKept();
        auto start = std::chrono::steady_clock::now();
        if (old)
            UseOldSearch::planner.GoTo(walker, tile, true);
        else
            walker.GoTo(tile, true);
        times.push_back(Since(start));
        benchmark::DoNotOptimize(walker.path.size());
    }
    // The length comes from the last search's path.
    state.counters["route_tiles"] = double(walker.path.size());
    const double median = Percentile(times, 0.5);
    state.counters["median_ms"] = median;
    return median;
}

size_t Fingerprint(const Level& level)
{
    size_t h = 0;
    // Multiplying before the XOR makes the result depend on order, so the same units listed
    // differently give another value.
    auto mix = [&](size_t v) { h = h * 1000003u ^ v; };
    for (const Object* o : level.objects) {
        mix(size_t(o->position.x));
        mix(size_t(o->position.y));
        mix(size_t(o->life));
        if (const Character::Character* u = o->AsCharacter()) {
            // Records only whether each target is set, as 0 to 3, not which object it is.
            mix(size_t(u->attackTarget != nullptr) + 2 * size_t(u->gatherTarget != nullptr));
            for (Coordinates c : u->path)
                mix(size_t(c.x) * 65536u + size_t(c.y));
        }
    }
    return h;
}

} // namespace bench
