// Level::Update frame by frame: the crowded stress board, the same board
// planned with the old search and with the reference for its first frames,
// and the shipped level 1 with its electrons kept busy. Each frame is timed
// on its own.
#include "OldSearch.h"
#include "Scenes.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Character.h"
#include "play/Game.h"
#include "reference/ReferenceSearch.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>

namespace {

// The stress benchmarks share this seed so that they play the same game, which the fingerprints
// then check.
constexpr uint32_t STRESS_SEED = 1234;
constexpr int STRESS_FRAMES = 600;
// The reference needs seconds for one crowded frame.
constexpr int REFERENCE_FRAMES = 3;

// The old form also ran the connection pass after every change.
bool oldForm = false;

// The connection pass falls inside the timed span, so its cost counts towards the old form. The
// step is 16 however long the frame really took, which keeps runs on one seed comparable.
double TimeFrame(Level& level)
{
    auto start = std::chrono::steady_clock::now();
    if (oldForm)
        level.ConnectionsChanged();
    level.Update(16);
    return bench::Since(start);
}

// State of the stress game after its first REFERENCE_FRAMES frames, for the reference run to
// match; 0 until a stress run has set it.
size_t fastFingerprint = 0;

// The frames are in milliseconds but SetIterationTime takes seconds: 600 frames of 2 ms add up to
// 1200, reported as 1.2.
void Report(benchmark::State& state, const std::vector<double>& frames)
{
    state.SetIterationTime(std::accumulate(frames.begin(), frames.end(), 0.0) / 1000.0);
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = bench::Percentile(frames, 0.5);
    state.counters["p99_ms"] = bench::Percentile(frames, 0.99);
    state.counters["max_ms"] = bench::Percentile(frames, 1.0);
}

const char* const STRESS_MEDIAN = "stress 256x256, 300 units: update median";
const char* const STRESS_P99 = "stress 256x256, 300 units: update p99";
const char* const LEVEL1_MEDIAN = "level1 busy: update median";
const char* const LEVEL1_P99 = "level1 busy: update p99";

// Builds a fresh scene on each call, so no run inherits the state of another; the fingerprint of
// the final state goes out through the parameter.
std::vector<double> StressFrames(size_t& fingerprint)
{
    auto scene = bench::MakeStressScene(STRESS_SEED);
    Level& level = scene->GetLevel();
    std::vector<double> frames;
    for (int f = 0; f < STRESS_FRAMES; ++f) {
        frames.push_back(TimeFrame(level));
        // With REFERENCE_FRAMES at 3 this holds at f = 2, once the third frame has been played.
        if (f + 1 == REFERENCE_FRAMES)
            fastFingerprint = bench::Fingerprint(level);
    }
    fingerprint = bench::Fingerprint(level);
    return frames;
}

// Final state of the BM_StressUpdate run; it stays 0 if that benchmark was filtered out, and the
// old run is then not compared.
size_t stressFingerprint = 0;

void BM_StressUpdate(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> frames = StressFrames(stressFingerprint);
        Report(state, frames);
        bench::Record(STRESS_MEDIAN, bench::Percentile(frames, 0.5), 3.0);
        bench::Record(STRESS_P99, bench::Percentile(frames, 0.99), 4.0);
    }
}

void BM_StressUpdateOld(benchmark::State& state)
{
    for (auto _ : state) {
        // Made before StressFrames builds its scene, so it covers the set-up as well as the
        // frames.
        bench::UseOldSearch old;
        oldForm = true;
        size_t fingerprint = 0;
        std::vector<double> frames = StressFrames(fingerprint);
        oldForm = false;
        Report(state, frames);
        bench::RecordOld(STRESS_MEDIAN, bench::Percentile(frames, 0.5));
        bench::RecordOld(STRESS_P99, bench::Percentile(frames, 0.99));
        // The ratio of old to new times means something only if both forms played the same game,
        // so a different final state is an error.
        if (stressFingerprint != 0 && fingerprint != stressFingerprint)
            state.SkipWithError("the old search's run is not the same game as the game's run");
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
            // The block confines the reference search to the timed frames; the scene is built
            // before it.
            test::UseReferenceSearch reference;
            for (int f = 0; f < REFERENCE_FRAMES; ++f)
                frames.push_back(TimeFrame(level));
        }
        Report(state, frames);
        if (fastFingerprint != 0 && bench::Fingerprint(level) != fastFingerprint)
            state.SkipWithError("the reference run is not the same game as the fast run");
    }
}

void Level1Busy(benchmark::State& state, bool old)
{
    std::string text;
    try {
        text = bench::ShippedLevel1();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<bench::UseOldSearch> oldSearch;
        if (old)
            oldSearch = std::make_unique<bench::UseOldSearch>();
        oldForm = old;
        std::vector<double> frames;
        // The 5000 frames are gathered over several games of at most 2500 each: games of 800, 2500
        // and 1700 frames would fill them.
        while (frames.size() < 5000) {
            // A fresh game whenever the oxygens have won.
            bench::Scene scene(text);
            Level& level = scene.GetLevel();
            bench::Busy busy(level);
            for (int f = 0; f < 2500 && frames.size() < 5000; ++f) {
                // Keeping the electrons busy happens before the clock starts, so it is not counted
                // in the frame's time.
                busy.Frame(level);
                frames.push_back(TimeFrame(level));
                // A game without electrons ends here, so its idle frames do not pull the median
                // down.
                if (f > 0 && level.electronCount == 0)
                    break;
            }
        }
        oldForm = false;
        Report(state, frames);
        if (old) {
            bench::RecordOld(LEVEL1_MEDIAN, bench::Percentile(frames, 0.5));
            bench::RecordOld(LEVEL1_P99, bench::Percentile(frames, 0.99));
        } else {
            bench::Record(LEVEL1_MEDIAN, bench::Percentile(frames, 0.5), 0.1);
            bench::Record(LEVEL1_P99, bench::Percentile(frames, 0.99), 1.0);
        }
    }
}

void BM_Level1Busy(benchmark::State& state) { Level1Busy(state, false); }
void BM_Level1BusyOld(benchmark::State& state) { Level1Busy(state, true); }

} // namespace

// Benchmarks run in the order they are registered, so this one comes first and sets the
// fingerprints the next two compare with. Each body loops over its own frames and reports their
// summed time, hence one iteration and manual time.
BENCHMARK(BM_StressUpdate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressUpdateOld)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressUpdateReference)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1Busy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1BusyOld)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
