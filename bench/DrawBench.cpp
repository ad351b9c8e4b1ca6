// Frames of every screen as the main loop runs them (events, update, drawing,
// flip) on a scripted clock, beside the same frames drawn the old way (the
// window cleared to white and everything composed afresh, tests/reference),
// in one run; the software floor of a frame (one fill of the window and one
// blit of an opaque 800 x 600 surface onto it); the 1024 x 1024 board's
// drawing against level 1's; and the still picture formats. Everything on
// the shipped pictures.
#include "DrawBench.h"
#include "Scenes.h"

#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "play/Game.h"
#include "reference/ReferenceDraw.h"
#include "screens/GameIntro.h"
#include "screens/GameOver.h"
#include "screens/Intro.h"
#include "screens/Menu.h"
#include "sprites/SpriteInfo.h"
#include "support/TestData.h"

#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A scratch data folder holding links to the shipped assets, so that the
// scenes can write their levels beside them.
class ShippedData {
public:
    ShippedData()
    {
        SpriteInfo::Clear();
        std::string from = std::string(TARVELIN_SOURCE_DIR) + "/data/";
        if (DIR* d = opendir(from.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..")
                    ok = symlink((from + name).c_str(), ("data/" + name).c_str()) == 0 && ok;
            }
            closedir(d);
        } else {
            ok = false;
        }
    }
    test::TempDataDir dir;
    bool ok = true;
};

void EnsureFadeSurfaces()
{
    if (!transitionBuffer)
        transitionBuffer = CreateSurface(screen->w, screen->h);
    if (!transitionBackground) {
        transitionBackground = CreateSurface(screen->w, screen->h);
        SDL_FillRect(transitionBackground, nullptr, SDL_MapRGB(transitionBackground->format, 0, 0, 0));
    }
}

// The scripted clock of the loop runs: 16 ms per frame, nothing else moving it.
uint32_t now = 0;
uint32_t Ticks() { return now; }
void Delay(uint32_t ms) { now += ms; }

// Times whole frames of the real loop: from the end of one frame to the end of
// the next, the polling passes between them included.
class FrameTimer : public FrameObserver {
public:
    void BeforeDraw() override {}
    void AfterFrame(bool wasDrawn) override
    {
        Clock::time_point t = Clock::now();
        if (currentState != screenTimed || transition) { // the screen has ended
            Quit();
            return;
        }
        if (started) {
            frames.push_back(Ms(t - last));
            drawn.push_back(wasDrawn);
        }
        started = true;
        last = t;
        if (perFrame)
            perFrame();
        if (int(frames.size()) >= wanted)
            Quit();
    }
    void Quit()
    {
        if (quitting)
            return;
        quitting = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    State* screenTimed = nullptr;
    std::vector<double> frames;
    std::vector<bool> drawn;
    int wanted = 0;
    bool started = false, quitting = false;
    Clock::time_point last;
    std::function<void()> perFrame;
};

// Makes first the current screen at a fixed simulated time; with fadeIn it
// starts under the loop's fade-in.
void StartOn(State* first, bool fadeIn)
{
    EnsureFadeSurfaces();
    now = 100000;
    transition = false;
    transitionTimer = fadeIn ? now : 0;
    SetState(first, true);
    transitionTimer = fadeIn ? now : 0;
}

// Frames that drew the window, when drawnOnly is given.
std::vector<double> LoopFrames(State* first, int count, std::function<void()> perFrame = {},
                               bool fadeIn = false, std::vector<double>* drawnOnly = nullptr)
{
    StartOn(first, fadeIn);
    FrameTimer timer;
    timer.screenTimed = first;
    timer.wanted = count;
    timer.perFrame = std::move(perFrame);
    SetFrameClock({Ticks, Delay});
    SetFrameObserver(&timer);
    MainLoop();
    SetFrameObserver(nullptr);
    ResetFrameClock();
    SDL_Event stale;
    while (SDL_PollEvent(&stale)) {
    }
    if (drawnOnly)
        for (size_t i = 0; i < timer.frames.size(); ++i)
            if (timer.drawn[i])
                drawnOnly->push_back(timer.frames[i]);
    return timer.frames;
}

// The same frames the old way: the update, the window cleared to white and
// drawn afresh, the flip.
std::vector<double> OldFrames(State* first, int count, std::function<void()> perFrame = {},
                              bool fadeIn = false)
{
    StartOn(first, fadeIn);
    SetFrameClock({Ticks, Delay});
    std::vector<double> frames;
    for (int i = 0; i < count && currentState && !transition; ++i) {
        Clock::time_point t = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            currentState->Update(event);
        now += 16;
        currentState->Update(16);
        if (!currentState || transition)
            break;
        test::ReferenceFrame(screen);
        SDL_Flip(screen);
        frames.push_back(Ms(Clock::now() - t));
        if (perFrame)
            perFrame();
    }
    ResetFrameClock();
    return frames;
}

struct FrameFigure {
    double median = 0, p99 = 0;
    int frames = 0;
};
std::map<std::string, FrameFigure> figuresOf;

void Record(benchmark::State& state, const std::string& name, const std::vector<double>& frames)
{
    state.SetIterationTime(std::accumulate(frames.begin(), frames.end(), 0.0) / 1000.0);
    FrameFigure f{bench::Percentile(frames, 0.5), bench::Percentile(frames, 0.99), int(frames.size())};
    state.counters["frames"] = f.frames;
    state.counters["median_ms"] = f.median;
    state.counters["p99_ms"] = f.p99;
    figuresOf[name] = f;
}

// One fill of the window and one blit of an opaque window-sized surface.
void BM_SoftwareFloor(benchmark::State& state)
{
    SDL_Surface* opaque = CreateSurface(800, 600);
    SDL_FillRect(opaque, nullptr, SDL_MapRGB(opaque->format, 40, 80, 120));
    std::vector<double> frames;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        SDL_FillRect(screen, nullptr, 0xFFFFFFFF);
        SDL_BlitSurface(opaque, nullptr, screen, nullptr);
        double ms = Ms(Clock::now() - t);
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    SDL_FreeSurface(opaque);
    FrameFigure f{bench::Percentile(frames, 0.5), bench::Percentile(frames, 0.99), int(frames.size())};
    state.counters["median_ms"] = f.median;
    figuresOf["floor"] = f;
}

constexpr int LEVEL1_FRAMES = 3000;

// Level 1 with its electron kept busy, as long as the game lasts, in fresh
// games until enough frames are counted.
void Level1Frames(benchmark::State& state, bool old)
{
    for (auto _ : state) {
        ShippedData data;
        if (!data.ok) {
            state.SkipWithError("cannot link the shipped data");
            return;
        }
        std::vector<double> all, drawn;
        while (int(all.size()) < LEVEL1_FRAMES) {
            Game* g = new Game("level1");
            game = g;
            auto busy = std::make_shared<bench::Busy>(*g->GetLevel());
            auto perFrame = [busy] {
                if (Game* current = dynamic_cast<Game*>(currentState))
                    busy->Frame(*current->GetLevel());
            };
            int want = LEVEL1_FRAMES - int(all.size());
            std::vector<double> frames =
                old ? OldFrames(g, want, perFrame) : LoopFrames(g, want, perFrame, false, &drawn);
            SetState(nullptr, true);
            transition = false;
            all.insert(all.end(), frames.begin(), frames.end());
            if (frames.empty())
                break;
        }
        Record(state, old ? "level1 old" : "level1", all);
        if (!old) {
            figuresOf["level1 drawn"] = FrameFigure{bench::Percentile(drawn, 0.5), bench::Percentile(drawn, 0.99),
                                                    int(drawn.size())};
            state.counters["drawn"] = double(drawn.size());
        }
    }
}
void BM_Level1Frame(benchmark::State& state) { Level1Frames(state, false); }
void BM_Level1FrameOld(benchmark::State& state) { Level1Frames(state, true); }

// Level 1 scrolled with the arrow keys, right and down, then back.
void Level1Scrolling(benchmark::State& state, bool old)
{
    for (auto _ : state) {
        ShippedData data;
        Game* g = new Game("level1");
        game = g;
        int frame = 0;
        auto perFrame = [&frame] {
            Uint8* keys = SDL_GetKeyState(nullptr);
            int phase = (frame++ / 60) % 2;
            keys[SDLK_RIGHT] = keys[SDLK_DOWN] = phase == 0;
            keys[SDLK_LEFT] = keys[SDLK_UP] = phase == 1;
        };
        std::vector<double> frames = old ? OldFrames(g, 600, perFrame) : LoopFrames(g, 600, perFrame);
        for (SDLKey k : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN})
            SDL_GetKeyState(nullptr)[k] = 0;
        SetState(nullptr, true);
        transition = false;
        Record(state, old ? "level1 scrolling old" : "level1 scrolling", frames);
    }
}
void BM_Level1Scrolling(benchmark::State& state) { Level1Scrolling(state, false); }
void BM_Level1ScrollingOld(benchmark::State& state) { Level1Scrolling(state, true); }

// The other screens: the intro from its start (its fades and its still
// logo), the menu, the story scrolling, the end screen, the menu fading in
// (the fade begun again every 50 frames, for as many frames as the others).
struct ScreenCase {
    const char* name;
    std::function<State*()> make;
    int frames;
    bool fadeIn;
};
const ScreenCase SCREENS[] = {
    {"intro", [] { return new Intro(); }, 340, false},
    {"menu", [] { return new Menu(); }, 600, false},
    {"menu fading in", [] { return new Menu(); }, 300, true},
    {"game intro", [] { return new GameIntro(); }, 600, false},
    {"game over", [] { return new GameOver(true); }, 600, false},
};

void ScreenFrames(benchmark::State& state, bool old)
{
    const ScreenCase& c = SCREENS[state.range(0)];
    state.SetLabel(c.name);
    for (auto _ : state) {
        ShippedData data;
        Menu::musicFromIntro = true;
        State* s = c.make();
        int frame = 0;
        std::function<void()> again;
        if (c.fadeIn)
            again = [&frame] {
                if (++frame % 50 == 0)
                    transitionTimer = FrameTicks();
            };
        std::vector<double> frames = old ? OldFrames(s, c.frames, again, c.fadeIn)
                                         : LoopFrames(s, c.frames, again, c.fadeIn);
        SetState(nullptr, true);
        transition = false;
        Record(state, std::string(c.name) + (old ? " old" : ""), frames);
    }
}
void BM_ScreenFrame(benchmark::State& state) { ScreenFrames(state, false); }
void BM_ScreenFrameOld(benchmark::State& state) { ScreenFrames(state, true); }

// The shipped level laid side by side over a 1024 x 1024 board: the same
// density of objects everywhere, and at the camera's start the very view of
// level 1. Only Game::Draw is timed, on the same picture for both boards.
std::string TiledLevel1(int size)
{
    std::string text = bench::ShippedLevel1();
    std::istringstream in(text);
    int w = 0, h = 0;
    in >> w >> h;
    std::vector<std::string> items(size_t(w) * h);
    for (auto& item : items)
        in >> item;
    std::string out = std::to_string(size) + " " + std::to_string(size) + "\n";
    out.reserve(size_t(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Objects of a copy cut at the board's edge keep their part on the board.
            out += items[size_t(x % w) + size_t(y % h) * w];
            out += x + 1 < size ? ' ' : '\n';
        }
    }
    return out;
}

void DrawOnly(benchmark::State& state, int size)
{
    for (auto _ : state) {
        ShippedData data;
        std::string text = size == 0 ? bench::ShippedLevel1() : TiledLevel1(size);
        bench::Scene scene(text);
        Game& g = scene.GetGame();
        std::vector<double> frames;
        g.Draw(screen);
        for (int i = 0; i < 2000; ++i) {
            // A camera one pixel to the side and back: the whole map view
            // is drawn again, objects and all, over the same picture.
            g.camera.x = i % 2;
            Clock::time_point t = Clock::now();
            g.Draw(screen);
            frames.push_back(Ms(Clock::now() - t));
        }
        std::vector<double> old;
        for (int i = 0; i < 200; ++i) {
            g.camera.x = i % 2;
            Clock::time_point t = Clock::now();
            test::ReferenceDrawGame(g, screen);
            old.push_back(Ms(Clock::now() - t));
        }
        state.counters["objects"] = double(scene.GetLevel().objects.size());
        state.counters["old_median_ms"] = bench::Percentile(old, 0.5);
        Record(state, size == 0 ? "draw level1" : "draw 1024", frames);
        figuresOf[size == 0 ? "draw level1 old" : "draw 1024 old"] =
            FrameFigure{bench::Percentile(old, 0.5), bench::Percentile(old, 0.99), int(old.size())};
    }
}

void BM_DrawLevel1(benchmark::State& state) { DrawOnly(state, 0); }
void BM_DrawBoard1024(benchmark::State& state) { DrawOnly(state, 1024); }

// Still pictures: one blit of the HUD picture and of the menu background in
// the loader's format (per-pixel alpha), in the plain display format, and
// with RLE acceleration, onto the window.
void BM_StillPictureFormat(benchmark::State& state)
{
    static const char* FORMATS[] = {"display format with alpha", "display format",
                                    "display format with alpha, RLE", "display format, RLE"};
    const char* picture = state.range(1) == 0 ? "hud.png" : "menu_bg.png";
    state.SetLabel(std::string(picture) + ", " + FORMATS[state.range(0)]);
    SDL_Surface* loaded = IMG_Load((std::string(TARVELIN_SOURCE_DIR) + "/data/" + picture).c_str());
    if (!loaded) {
        state.SkipWithError("picture missing");
        return;
    }
    bool alpha = state.range(0) % 2 == 0, rle = state.range(0) >= 2;
    SDL_Surface* s = alpha ? SDL_DisplayFormatAlpha(loaded) : SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (rle)
        SDL_SetAlpha(s, alpha ? SDL_SRCALPHA | SDL_RLEACCEL : SDL_RLEACCEL, SDL_ALPHA_OPAQUE);
    std::vector<double> frames;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        SDL_BlitSurface(s, nullptr, screen, nullptr);
        double ms = Ms(Clock::now() - t);
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["median_ms"] = bench::Percentile(frames, 0.5);
    SDL_FreeSurface(s);
}

} // namespace

namespace bench {

void PrintDrawSummary()
{
    auto has = [](const char* n) { return figuresOf.count(n) != 0; };
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    if (figuresOf.empty())
        return;
    std::printf("\nFrames (medians; the old drawing measured in the same run):\n");
    if (has("floor"))
        std::printf("  software floor (fill + opaque blit):  %7.3f ms\n", figuresOf["floor"].median);
    if (has("level1")) {
        const FrameFigure& f = figuresOf["level1"];
        std::printf("  level1 frame, median:                 %7.3f ms   target <= 1.5 ms   %s\n", f.median,
                    verdict(f.median <= 1.5));
        std::printf("  level1 frame, p99:                    %7.3f ms   target <= 3 ms     %s\n", f.p99,
                    verdict(f.p99 <= 3.0));
        if (has("floor")) {
            double r = f.median / figuresOf["floor"].median;
            std::printf("  level1 frame / software floor:        %7.2f      target <= 1.2      %s\n", r,
                        verdict(r <= 1.2));
        }
        if (has("level1 drawn")) {
            const FrameFigure& d = figuresOf["level1 drawn"];
            std::printf("  level1 frames that drew: %d of %d, median %.3f ms, p99 %.3f ms", d.frames, f.frames,
                        d.median, d.p99);
            if (has("floor"))
                std::printf(", %.2f of the floor", d.median / figuresOf["floor"].median);
            std::printf("\n");
        }
    }
    for (const char* name : {"level1", "level1 scrolling", "draw level1", "draw 1024", "intro", "menu", "menu fading in", "game intro",
                             "game over"}) {
        std::string old = std::string(name) + " old";
        if (!has(name) || !figuresOf.count(old))
            continue;
        const FrameFigure &n = figuresOf[name], &o = figuresOf[old];
        std::printf("  %-20s new %7.3f ms (p99 %7.3f)   old %7.3f ms (p99 %7.3f)   %5.1fx faster\n", name,
                    n.median, n.p99, o.median, o.p99, o.median / n.median);
    }
    if (has("draw level1") && has("draw 1024")) {
        double r = figuresOf["draw 1024"].median / figuresOf["draw level1"].median;
        std::printf("  draw, 1024x1024 board %7.3f ms vs level1 %7.3f ms: %.2fx   target <= 1.2x   %s\n",
                    figuresOf["draw 1024"].median, figuresOf["draw level1"].median, r, verdict(r <= 1.2));
    }
}

} // namespace bench

BENCHMARK(BM_SoftwareFloor)->Repetitions(1)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1Frame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1FrameOld)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1Scrolling)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1ScrollingOld)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenFrame)->DenseRange(0, 4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenFrameOld)->DenseRange(0, 4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLevel1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBoard1024)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillPictureFormat)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
