// Benchmark entry: SDL on its dummy drivers, a temporary data folder with
// synthetic assets, the benchmarks, then the figures against their targets.
#include "Scenes.h"

#include "frame/MainLoop.h"
#include "support/TestData.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

void PrintSummary(const bench::Figures& f)
{
    std::printf("\nFigures against their targets (medians of single searches or of single Level::Update calls):\n");
    if (f.floodFast > 0) {
        std::printf("  flood 256x256, game search:      %8.3f ms   target <= 1 ms      %s\n", f.floodFast,
                    Verdict(f.floodFast <= 1.0));
    }
    if (f.floodFast > 0 && f.floodReference > 0) {
        double ratio = f.floodReference / f.floodFast;
        std::printf("  flood 256x256, reference:        %8.3f ms   ratio %.1fx, target >= 25x   %s\n",
                    f.floodReference, ratio, Verdict(ratio >= 25));
    }
    if (f.stressFrames > 0) {
        std::printf("  stress, %d frames: median        %8.3f ms   target <= 3 ms      %s\n", f.stressFrames,
                    f.stressMedian, Verdict(f.stressMedian <= 3.0));
        std::printf("  stress, %d frames: p99           %8.3f ms   target <= 8 ms      %s   (max %.3f ms)\n",
                    f.stressFrames, f.stressP99, Verdict(f.stressP99 <= 8.0), f.stressMax);
    }
    if (f.stressFrames > 0 && f.stressFirstFrames > 0) {
        std::printf("  stress, first %d frames: game %.3f ms, reference %.1f ms per frame, ratio %.0fx\n",
                    f.stressFirstFrames, f.stressFirstFast, f.stressFirstReference,
                    f.stressFirstReference / f.stressFirstFast);
    }
    if (f.level1Frames > 0) {
        std::printf("  level1 busy, %d frames: median %8.4f ms   target <= 0.1 ms    %s   (p99 %.4f ms)\n",
                    f.level1Frames, f.level1Median, Verdict(f.level1Median <= 0.1), f.level1P99);
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    screen = SDL_SetVideoMode(800, 600, 32, 0);
    IMG_Init(IMG_INIT_PNG);
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024);
    Mix_AllocateChannels(64);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        test::TempDataDir dir;
        dir.WriteGameAssets();
        benchmark::RunSpecifiedBenchmarks();
        PrintSummary(bench::figures);
    }
    benchmark::Shutdown();

    Mix_CloseAudio();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
