// Benchmark entry: SDL on its dummy drivers, a temporary data folder with
// synthetic assets, the benchmarks, then the figures against their targets.
#include "DrawBench.h"
#include "Scenes.h"

#include "frame/MainLoop.h"
#include "support/TestData.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A limit or maxRatio of 0 means no target of that kind; a figure with neither is printed without
// a verdict.
void PrintSummary(const std::vector<bench::Figure>& figures)
{
    std::printf("\nFigures against their targets, in ms unless named otherwise, and against the old form "
                "(the search as it was before the guided one, the connection pass after every change) "
                "measured in this run; ratio = figure / old:\n");
    std::printf("  %-62s %10s  %-22s %10s %7s  %s\n", "figure", "value", "target", "old", "ratio", "");
    for (const bench::Figure& f : figures) {
        std::string target;
        char text[64];
        if (f.limit > 0) {
            std::snprintf(text, sizeof text, "<= %g", f.limit);
            target = text;
        }
        // Both targets can apply: a limit of 4 and a maxRatio of 0.5 give "<= 4, ratio <= 0.5".
        if (f.maxRatio > 0) {
            std::snprintf(text, sizeof text, "%sratio <= %g", target.empty() ? "" : ", ", f.maxRatio);
            target += text;
        }
        std::printf("  %-62s %10.4f  %-22s", f.what.c_str(), f.value, target.c_str());
        // The old form may have been left out by a benchmark filter, so its time can be 0; blanks
        // of the same width then stand in for the ratio.
        if (f.old > 0 && f.value > 0)
            std::printf(" %10.4f %7.2f", f.old, f.value / f.old);
        else
            std::printf(" %10s %7s", "", "");
        if (f.limit > 0 || f.maxRatio > 0)
            std::printf("  %s", bench::Holds(f) ? "holds" : "MISSED");
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The last argument, 0, keeps a driver already chosen in the environment. SDL_Init reads both
    // variables, so they are set before it.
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

    // Initialize takes the flags it knows out of argv, so whatever remains is reported as
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        // The block ends the folder's life before SDL is shut down; the summaries come after the
        // run because the benchmarks fill in their figures.
        test::TempDataDir dir;
        dir.WriteGameAssets();
        benchmark::RunSpecifiedBenchmarks();
        PrintSummary(bench::figures);
        bench::PrintDrawSummary();
    }
    benchmark::Shutdown();

    Mix_CloseAudio();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
