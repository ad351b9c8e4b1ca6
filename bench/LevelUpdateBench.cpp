// Level::Update frame by frame: the crowded stress board, the same board
// planned with the reference for its first frames, and the shipped level 1
// with its electrons kept busy. Each frame is timed on its own.
#include "Scenes.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Character.h"
#include "play/Game.h"
#include "reference/ReferenceSearch.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <numeric>
#include <stdexcept>

namespace {

constexpr uint32_t STRESS_SEED = 1234;
constexpr int STRESS_FRAMES = 600;
// The reference needs seconds for one crowded frame.
constexpr int REFERENCE_FRAMES = 3;

double TimeFrame(Level& level)
{
    auto start = std::chrono::steady_clock::now();
    level.Update(16);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Positions, paths, targets and life of every unit, to show that both runs
// of the stress board are the same game.
size_t Fingerprint(const Level& level)
{
    size_t h = 0;
    auto mix = [&](size_t v) { h = h * 1000003u ^ v; };
    for (const Object* o : level.objects) {
        mix(size_t(o->position.x));
        mix(size_t(o->position.y));
        mix(size_t(o->life));
        if (o->type == Object::CHARACTER) {
            auto* u = static_cast<const Character::Character*>(o);
            mix(size_t(u->attackTarget != nullptr) + 2 * size_t(u->gatherTarget != nullptr));
            for (Coordinates c : u->path)
                mix(size_t(c.x) * 65536u + size_t(c.y));
        }
    }
    return h;
}

size_t fastFingerprint = 0;

void Report(benchmark::State& state, const std::vector<double>& frames)
{
    state.SetIterationTime(std::accumulate(frames.begin(), frames.end(), 0.0) / 1000.0);
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = bench::Percentile(frames, 0.5);
    state.counters["p99_ms"] = bench::Percentile(frames, 0.99);
    state.counters["max_ms"] = bench::Percentile(frames, 1.0);
}

void BM_StressUpdate(benchmark::State& state)
{
    for (auto _ : state) {
        auto scene = bench::MakeStressScene(STRESS_SEED);
        Level& level = scene->GetLevel();
        std::vector<double> frames;
        for (int f = 0; f < STRESS_FRAMES; ++f) {
            frames.push_back(TimeFrame(level));
            if (f + 1 == REFERENCE_FRAMES)
                fastFingerprint = Fingerprint(level);
        }
        Report(state, frames);
        bench::figures.stressFrames = int(frames.size());
        bench::figures.stressMedian = bench::Percentile(frames, 0.5);
        bench::figures.stressP99 = bench::Percentile(frames, 0.99);
        bench::figures.stressMax = bench::Percentile(frames, 1.0);
        bench::figures.stressFirstFast =
            std::accumulate(frames.begin(), frames.begin() + REFERENCE_FRAMES, 0.0) / REFERENCE_FRAMES;
        state.counters["electrons_alive"] = level.electronCount;
        state.counters["oxygens_alive"] = level.oxygenCount;
    }
}

void BM_StressUpdateReference(benchmark::State& state)
{
    for (auto _ : state) {
        // The orders of the set-up plan the same routes with either search.
        auto scene = bench::MakeStressScene(STRESS_SEED);
        Level& level = scene->GetLevel();
        std::vector<double> frames;
        {
            test::UseReferenceSearch reference;
            for (int f = 0; f < REFERENCE_FRAMES; ++f)
                frames.push_back(TimeFrame(level));
        }
        Report(state, frames);
        bench::figures.stressFirstFrames = REFERENCE_FRAMES;
        bench::figures.stressFirstReference =
            std::accumulate(frames.begin(), frames.end(), 0.0) / REFERENCE_FRAMES;
        if (fastFingerprint != 0 && Fingerprint(level) != fastFingerprint)
            state.SkipWithError("the reference run is not the same game as the fast run");
    }
}

void BM_Level1Busy(benchmark::State& state)
{
    std::string text;
    try {
        text = bench::ShippedLevel1();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        std::vector<double> frames;
        while (frames.size() < 5000) {
            // A fresh game whenever the oxygens have won.
            bench::Scene scene(text);
            Level& level = scene.GetLevel();
            bench::Busy busy(level);
            for (int f = 0; f < 2500 && frames.size() < 5000; ++f) {
                busy.Frame(level);
                frames.push_back(TimeFrame(level));
                if (f > 0 && level.electronCount == 0)
                    break;
            }
        }
        Report(state, frames);
        bench::figures.level1Frames = int(frames.size());
        bench::figures.level1Median = bench::Percentile(frames, 0.5);
        bench::figures.level1P99 = bench::Percentile(frames, 0.99);
    }
}

} // namespace

BENCHMARK(BM_StressUpdate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressUpdateReference)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1Busy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
