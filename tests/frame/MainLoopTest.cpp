#include "frame/MainLoop.h"

#include "frame/State.h"
#include "frame/Surface.h"
#include "support/Events.h"
#include "support/Frame.h"
#include "support/TestData.h"

#include <SDL.h>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The loop runs on a scripted clock: time stands still inside a pass and only
// moves when the loop sleeps, by 16 ms unless a test asks otherwise. So every
// sleep comes right after a flipped frame (or a pass without one), which is
// where the test looks at what the window shows.

namespace {

// What the screens saw, in order; "wait" marks the loop sleeping between passes.
std::vector<std::string> calls;

// The window as flipped, sampled at each sleep: the first sample is taken
// before any frame, sample n after frame n when every step is 16 ms or more.
struct Shown {
    uint32_t ticks;
    bool transition;
    int alpha;    // of the black overlay, as last set
    Uint32 pixel; // the middle of the window, 0xRRGGBB
    State* current;
};
std::vector<Shown> shown;

uint32_t now = 0;
std::vector<uint32_t> steps;                     // clock move of each sleep, then 16
std::map<size_t, std::function<void()>> script; // run at the nth sleep, after the clock moved
size_t sleeps = 0;
bool runaway = false;

uint32_t ScriptedTicks() { return now; }

void ScriptedDelay(uint32_t)
{
    shown.push_back({now, transition, transitionBackground->format->alpha,
                     test::PixelAt(screen, 400, 300), currentState});
    if (calls.empty() || calls.back() != "wait")
        calls.push_back("wait");
    now += sleeps < steps.size() ? steps[sleeps] : 16;
    ++sleeps;
    auto action = script.find(sleeps);
    if (action != script.end())
        action->second();
    if (sleeps > 20000 && !runaway) {
        runaway = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

std::string Describe(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        return "quit";
    case SDL_KEYDOWN:
        return "key " + std::to_string(event.key.keysym.sym);
    case SDL_KEYUP:
        return "keyup " + std::to_string(event.key.keysym.sym);
    case SDL_MOUSEBUTTONDOWN:
        return "click";
    default:
        return "event " + std::to_string(event.type);
    }
}

// A screen that logs every call and fills the window with its colour. The
// hooks get the call's number (1 for the first); they may switch screens,
// which destroys this one, so nothing here touches a member after a hook.
class Recorder : public State {
public:
    Recorder(std::string label, Uint32 fill) : name(std::move(label)), colour(fill) {}
    ~Recorder() override { calls.push_back(name + ".dtor"); }

    void Update(unsigned int elapsed) override
    {
        calls.push_back(name + ".update " + std::to_string(elapsed));
        auto hook = onUpdate;
        int n = ++updates;
        if (hook)
            hook(n);
    }
    void Update(SDL_Event& event) override
    {
        calls.push_back(name + "." + Describe(event));
        auto hook = onEvent;
        int n = ++events;
        if (hook)
            hook(n);
    }
    void Draw(SDL_Surface* target) override
    {
        calls.push_back(name + ".draw");
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, colour >> 16, colour >> 8, colour));
    }

    std::function<void(int)> onUpdate;
    std::function<void(int)> onEvent;

private:
    std::string name;
    Uint32 colour;
    int updates = 0;
    int events = 0;
};

constexpr Uint32 RED = 0xC00000;
constexpr Uint32 GREEN = 0x00C000;

void Push(SDL_Event event) { SDL_PushEvent(&event); }

SDL_Event Quit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

SDL_Event Key(SDLKey key, int mod = KMOD_NONE, Uint8 type = SDL_KEYDOWN)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = static_cast<SDLMod>(mod);
    return e;
}

SDL_Event Click()
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;
    return e;
}

std::string PointerText(const void* p)
{
    char text[64];
    snprintf(text, sizeof text, "%p", p);
    return text;
}

// Index of the first entry equal to what at or after from, or -1.
int Find(const std::vector<std::string>& list, const std::string& what, size_t from = 0)
{
    for (size_t i = from; i < list.size(); ++i)
        if (list[i] == what)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> Starting(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Clean(); }

    std::optional<test::FadeSurfaces> fades;

    // Table tests start every case afresh.
    void Fresh()
    {
        Clean();
        calls.clear();
        shown.clear();
        steps.clear();
        script.clear();
        sleeps = 0;
        runaway = false;
        now = 10000; // well past the start-up fade-in
        test::DrainEvents();
        fades.emplace();
        transition = false;
        transitionTimer = 0;
        currentState = nullptr;
        game = nullptr;
        SetFrameClock({ScriptedTicks, ScriptedDelay});
    }

    void Clean()
    {
        ResetFrameClock();
        delete currentState; // a quit leaves the screen current
        currentState = nullptr;
        fades.reset();
        transition = false;
        transitionTimer = 0;
    }

    // Makes first the current screen as main does and runs the loop; returns
    // what was printed.
    std::string Run(State* first)
    {
        test::StdoutCapture capture;
        capture.Start();
        SetState(first, false);
        MainLoop();
        std::string out = capture.Stop();
        EXPECT_FALSE(runaway) << "the loop did not end by itself";
        return out;
    }
};

TEST_F(MainLoopTest, SwitchFromTimeUpdate)
{
    // Without skipping, the switching frame already shows the fade-out at
    // alpha 0: the last flipped frame. Skipping, the new screen is drawn in
    // that frame, before its first update, under the opaque overlay.
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipFadeOut" : "fade-out");
        Fresh();
        auto* a = new Recorder("A", RED);
        a->onUpdate = [skip](int n) {
            if (n == 3)
                SetState(new Recorder("B", GREEN), skip);
        };
        script[5] = [] { Push(Quit()); };
        Run(a);

        // Sample n is taken after frame n.
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown[2].pixel, RED);
        const Shown& switching = shown[3];
        int dtor = Find(calls, "A.dtor");
        ASSERT_GE(dtor, 1);
        EXPECT_EQ(calls[dtor - 1], "A.update 16"); // gone inside its own update
        if (!skip) {
            EXPECT_TRUE(switching.transition);
            EXPECT_EQ(switching.alpha, 0);
            EXPECT_EQ(switching.pixel, RED);
            EXPECT_EQ(calls[dtor + 1], "wait");
            EXPECT_TRUE(Starting("B.").empty()); // no update, no draw during the fade-out
        } else {
            EXPECT_FALSE(switching.transition);
            EXPECT_EQ(switching.alpha, 255);
            EXPECT_EQ(switching.pixel, 0x000000u);
            std::vector<std::string> after(calls.begin() + dtor + 1, calls.end());
            std::vector<std::string> expected = {"B.draw", "wait", "B.update 16", "B.draw",
                                                 "wait",   "B.quit", "B.update 16", "B.draw"};
            EXPECT_EQ(after, expected);
            EXPECT_EQ(shown[4].alpha, 251);
        }
    }
}

TEST_F(MainLoopTest, SwitchFromEventUpdate)
{
    // The event arrives in a pass where a frame is due. Skipping the fade-out,
    // the new screen gets the rest of the queued events and its first update
    // in that same pass; with the fade-out, the rest is dropped.
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipFadeOut" : "fade-out");
        Fresh();
        auto* a = new Recorder("A", RED);
        a->onEvent = [skip](int n) {
            if (n == 1)
                SetState(new Recorder("B", GREEN), skip);
        };
        script[3] = [] {
            Push(Key(SDLK_SPACE));
            Push(Key(SDLK_b));
        };
        script[skip ? 4 : 70] = [] { Push(Quit()); };
        Run(a);

        int dtor = Find(calls, "A.dtor");
        ASSERT_GE(dtor, 1);
        EXPECT_EQ(calls[dtor - 1], "A.key " + std::to_string(SDLK_SPACE));
        std::vector<std::string> after(calls.begin() + dtor + 1, calls.begin() + dtor + 4);
        if (skip) {
            std::vector<std::string> expected = {"B.key " + std::to_string(SDLK_b), "B.update 16",
                                                 "B.draw"};
            EXPECT_EQ(after, expected);
            EXPECT_EQ(shown[3].alpha, 255);
        } else {
            EXPECT_EQ(after[0], "wait");
            EXPECT_EQ(Find(calls, "B.key " + std::to_string(SDLK_b)), -1);
            EXPECT_TRUE(shown[3].transition);
            EXPECT_EQ(shown[3].alpha, 0);
            EXPECT_EQ(shown[3].pixel, RED);
        }
    }
}

TEST_F(MainLoopTest, EventsAreDroppedDuringFadeOutAndDeliveredDuringFadeIn)
{
    auto* a = new Recorder("A", RED);
    a->onUpdate = [](int n) {
        if (n == 2)
            SetState(new Recorder("B", GREEN), false);
    };
    // The switch is in frame 2 at 10032; frame 65 (1008 ms later) is the last
    // of the fade-out, frames 66 to 127 fade in, 128 on are normal. Events
    // scripted at sleep n are polled in frame n's pass.
    script[10] = [] { Push(Key(SDLK_a)); };
    script[40] = [] { Push(Click()); };
    script[65] = [] { Push(Key(SDLK_c)); };
    script[66] = [] { Push(Key(SDLK_d)); };
    script[80] = [] {
        Push(Key(SDLK_e));
        Push(Click());
    };
    script[130] = [] { Push(Key(SDLK_f)); };
    script[140] = [] { Push(Quit()); };
    Run(a);

    std::vector<std::string> events;
    for (const std::string& c : Starting("B."))
        if (c.find(".update") == std::string::npos && c != "B.draw" && c != "B.dtor")
            events.push_back(c);
    std::vector<std::string> expected = {"B.key " + std::to_string(SDLK_d),
                                         "B.key " + std::to_string(SDLK_e), "B.click",
                                         "B.key " + std::to_string(SDLK_f), "B.quit"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(shown[64].transition);
    EXPECT_FALSE(shown[65].transition);
    // The new screen's first update follows the first event it is handed.
    EXPECT_EQ(Find(calls, "B.update 16"), Find(calls, "B.key " + std::to_string(SDLK_d)) + 1);
}

TEST_F(MainLoopTest, QuitEvents)
{
    struct Case {
        const char* name;
        SDL_Event event;
        bool quits;
    };
    const Case cases[] = {
        {"close button", Quit(), true},
        {"left Alt+F4", Key(SDLK_F4, KMOD_LALT), true},
        {"left Alt+Shift+F4", Key(SDLK_F4, KMOD_LALT | KMOD_LSHIFT), true},
        {"both Alts+F4", Key(SDLK_F4, KMOD_LALT | KMOD_RALT), true},
        {"right Alt+F4", Key(SDLK_F4, KMOD_RALT), false},
        {"F4 alone", Key(SDLK_F4), false},
        {"left Alt+F3", Key(SDLK_F3, KMOD_LALT), false},
        {"left Alt+F4 released", Key(SDLK_F4, KMOD_LALT, SDL_KEYUP), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        auto* a = new Recorder("A", RED);
        SDL_Event event = c.event;
        script[3] = [event] { Push(event); };
        script[6] = [] { Push(Quit()); };
        Run(a);

        // Handed to the screen either way, and the screen is not destroyed.
        EXPECT_NE(Find(calls, "A." + Describe(event)), -1);
        EXPECT_EQ(currentState, a);
        EXPECT_EQ(Find(calls, "A.dtor"), -1);
        // The quitting pass still runs its frame, then the loop returns.
        EXPECT_EQ(now, 10000u + 16u * (c.quits ? 3 : 6));
    }
}

TEST_F(MainLoopTest, QuitBetweenFramesEndsWithoutAnotherFrame)
{
    auto* a = new Recorder("A", RED);
    steps = {16, 16, 5};
    script[3] = [] { Push(Key(SDLK_F4, KMOD_LALT)); }; // polled 5 ms after frame 2
    Run(a);
    std::vector<std::string> tail(calls.end() - 2, calls.end());
    std::vector<std::string> expected = {"A.key " + std::to_string(SDLK_F4), "wait"};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(Starting("A.update").size(), 2u);
}

TEST_F(MainLoopTest, QuitDuringFadeOutIsNotHandedToTheScreen)
{
    for (SDL_Event event : {Quit(), Key(SDLK_F4, KMOD_LALT)}) {
        SCOPED_TRACE(Describe(event));
        Fresh();
        auto* a = new Recorder("A", RED);
        State* b = nullptr;
        a->onUpdate = [&b](int n) {
            if (n == 2) {
                b = new Recorder("B", GREEN);
                SetState(b, false);
            }
        };
        script[10] = [event] { Push(event); };
        Run(a);
        EXPECT_EQ(now, 10000u + 16u * 10);
        EXPECT_TRUE(Starting("B.").empty());
        EXPECT_EQ(currentState, b);
    }
}

TEST_F(MainLoopTest, FrameTimeIsAtLeast16AndClampedTo100)
{
    struct Case {
        std::vector<uint32_t> steps; // after two frames of 16 ms
        std::vector<unsigned> updates;
        std::string printed;
    };
    const Case cases[] = {
        {{16}, {16}, ""},
        {{99}, {99}, ""},
        {{100}, {100}, ""},
        {{101}, {100}, "Game running too slow: 101ms...\n"},
        {{250}, {100}, "Game running too slow: 250ms...\n"},
        {{5000}, {100}, "Game running too slow: 5000ms...\n"},
        // Passes shorter than 16 ms only sleep; the frame gets their sum.
        {{5, 5, 5, 5}, {20}, ""},
        {{15, 1}, {16}, ""},
        {{250, 250}, {100, 100},
         "Game running too slow: 250ms...\nGame running too slow: 250ms...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.steps));
        Fresh();
        auto* a = new Recorder("A", RED);
        std::vector<uint32_t> all = {16, 16};
        all.insert(all.end(), c.steps.begin(), c.steps.end());
        steps = all;
        script[all.size()] = [] { Push(Quit()); }; // polled in the last step's frame
        std::string out = Run(a);

        std::vector<std::string> expected = {"A.update 16", "A.update 16"};
        for (unsigned u : c.updates)
            expected.push_back("A.update " + std::to_string(u));
        EXPECT_EQ(Starting("A.update"), expected);
        std::string setLine = "Set state as: " + PointerText(a) + "\n";
        EXPECT_EQ(out, setLine + c.printed);
    }
}

TEST_F(MainLoopTest, FadeAlphaValues)
{
    auto* a = new Recorder("A", RED);
    a->onUpdate = [](int n) {
        if (n == 2)
            SetState(new Recorder("B", GREEN), false);
    };
    // Frames 1 and 2 at 16 ms, the switch in frame 2 (tick 10032); then
    // frames 400, 999 and 1015 ms after it (the fade-out ends there), and
    // 400, 999 and 1015 ms after that.
    steps = {16, 16, 400, 599, 16, 400, 599, 16};
    script[9] = [] { Push(Quit()); };
    Run(a);

    struct Expect {
        size_t frame;
        bool transition; // after the frame
        int alpha;
    };
    const Expect table[] = {
        {2, true, 0},     {3, true, 100}, {4, true, 249}, {5, false, 1015 / 4},
        {6, false, 155}, {7, false, 6},
    };
    ASSERT_GE(shown.size(), 9u);
    for (const Expect& e : table) {
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        EXPECT_EQ(shown[e.frame].transition, e.transition);
        EXPECT_EQ(shown[e.frame].alpha, e.alpha);
        Uint32 pixel = shown[e.frame].pixel;
        if (e.frame <= 5)
            EXPECT_EQ(pixel & 0x00FF00u, 0u) << std::hex << pixel; // the darkened snapshot
        else
            EXPECT_EQ(pixel & 0xFF0000u, 0u) << std::hex << pixel; // the new screen clearing
    }
    EXPECT_EQ(shown[2].pixel, RED);
    EXPECT_LT(shown[4].pixel >> 16, 0x10u); // almost black
    Uint32 green400 = (shown[6].pixel >> 8) & 0xFF, green999 = (shown[7].pixel >> 8) & 0xFF;
    EXPECT_LT(green400, green999);
    EXPECT_LT(green999, 0xC0u);
    EXPECT_EQ(shown[8].pixel, GREEN); // 1015 ms into the fade-in: no overlay
    EXPECT_EQ(transitionTimer, 10032u + 1015u);
}

TEST_F(MainLoopTest, FirstScreenFadesInUntilTheFirstSecond)
{
    // main's first switch has no old screen: no fade-out, and the fade-in
    // runs from tick 0.
    now = 500;
    auto* a = new Recorder("A", RED);
    steps = {16, 500, 16};
    script[3] = [] { Push(Quit()); };
    Run(a);
    EXPECT_EQ(transitionTimer, 0u);
    EXPECT_FALSE(shown[1].transition);
    EXPECT_EQ(shown[1].alpha, 255 - 516 / 4);
    EXPECT_EQ(shown[2].pixel, RED); // at tick 1016
    EXPECT_EQ(Starting("A.draw").size(), 3u);
}

TEST_F(MainLoopTest, SwitchToNoScreenFadesOutThenEnds)
{
    auto* a = new Recorder("A", RED);
    a->onUpdate = [](int n) {
        if (n == 2)
            SetState(nullptr, false);
    };
    std::string out = Run(a);

    EXPECT_EQ(calls[Find(calls, "A.dtor") - 1], "A.update 16");
    EXPECT_EQ(currentState, nullptr);
    EXPECT_FALSE(transition);
    // The switch at tick 10032; the fade-out's last frame is the first at
    // 1000 ms or more after it.
    EXPECT_EQ(now, 10032u + 1008u);
    EXPECT_TRUE(shown.back().transition);
    EXPECT_EQ(shown.back().alpha, 992 / 4);
    EXPECT_EQ(out, "Set state as: " + PointerText(a) + "\nSet state as: " + PointerText(nullptr) +
                       "\n");
}

TEST_F(MainLoopTest, SetStatePrintsEveryNewScreen)
{
    auto* a = new Recorder("A", RED);
    State* b = nullptr;
    State* c = nullptr;
    a->onUpdate = [&b, &c](int n) {
        if (n == 2) {
            auto* next = new Recorder("B", GREEN);
            next->onUpdate = [&c](int m) {
                if (m == 1) {
                    c = new Recorder("C", RED);
                    SetState(c, true);
                }
            };
            b = next;
            SetState(b, false);
        }
    };
    script[80] = [] { Push(Quit()); };
    std::string out = Run(a);

    EXPECT_EQ(out, "Set state as: " + PointerText(a) + "\nSet state as: " + PointerText(b) +
                       "\nSet state as: " + PointerText(c) + "\n");
    EXPECT_EQ(currentState, c);
    EXPECT_EQ(Find(calls, "B.draw"), -1); // replaced in its first update, frame 66
    EXPECT_EQ(transitionTimer, 10000u + 16u * 66);
    EXPECT_FALSE(transition);
}

} // namespace

namespace {

TEST_F(MainLoopTest, FullScreenKeysStayWithTheFrame)
{
    // What reaches the screen of keys pressed over two polls. The frame keeps
    // F11 and Alt+Enter (both Alts, both Enters) with their releases, and the
    // Alt press of Alt+Enter; every other key, an Alt on its own included,
    // reaches the screen as before, in its order.
    const std::string altDown = "key " + std::to_string(SDLK_LALT);
    const std::string altUp = "keyup " + std::to_string(SDLK_LALT);
    struct Case {
        const char* name;
        std::vector<SDL_Event> first, second;
        std::vector<std::string> handed;
    };
    const Case cases[] = {
        {"F11", {Key(SDLK_F11), Key(SDLK_F11, KMOD_NONE, SDL_KEYUP)}, {}, {}},
        {"F11 with Shift", {Key(SDLK_F11, KMOD_LSHIFT)}, {}, {}},
        {"left Alt+Enter",
         {Key(SDLK_LALT, KMOD_LALT), Key(SDLK_RETURN, KMOD_LALT)},
         {Key(SDLK_RETURN, KMOD_LALT, SDL_KEYUP), Key(SDLK_LALT, KMOD_NONE, SDL_KEYUP)},
         {altUp}},
        {"right Alt+keypad Enter, Alt pressed a poll earlier",
         {Key(SDLK_RALT, KMOD_RALT)},
         {Key(SDLK_KP_ENTER, KMOD_RALT)},
         {}},
        {"Alt alone",
         {Key(SDLK_LALT, KMOD_LALT)},
         {Key(SDLK_LALT, KMOD_NONE, SDL_KEYUP)},
         {altDown, altUp}},
        {"Alt then A",
         {Key(SDLK_LALT, KMOD_LALT), Key(SDLK_a, KMOD_LALT)},
         {},
         {altDown, "key " + std::to_string(SDLK_a)}},
        {"Alt, then a click", {Key(SDLK_LALT, KMOD_LALT)}, {Click()}, {altDown, "click"}},
        {"Enter alone",
         {Key(SDLK_RETURN), Key(SDLK_RETURN, KMOD_NONE, SDL_KEYUP)},
         {},
         {"key " + std::to_string(SDLK_RETURN), "keyup " + std::to_string(SDLK_RETURN)}},
        {"Shift+Enter",
         {Key(SDLK_RETURN, KMOD_LSHIFT)},
         {},
         {"key " + std::to_string(SDLK_RETURN)}},
        {"F10", {Key(SDLK_F10)}, {}, {"key " + std::to_string(SDLK_F10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        auto* a = new Recorder("A", RED);
        std::vector<SDL_Event> first = c.first, second = c.second;
        script[3] = [first] {
            for (const SDL_Event& e : first)
                Push(e);
        };
        script[4] = [second] {
            for (const SDL_Event& e : second)
                Push(e);
        };
        script[6] = [] { Push(Quit()); };
        Run(a);

        std::vector<std::string> handed;
        for (const std::string& call : calls)
            if (call.rfind("A.key", 0) == 0 || call == "A.click")
                handed.push_back(call.substr(2));
        EXPECT_EQ(handed, c.handed);
        EXPECT_EQ(currentState, a); // the screen goes on
    }
}

TEST_F(MainLoopTest, AnAltPressedForAnotherScreenIsDropped)
{
    // Held when the screen switched, it belonged to the screen that is gone.
    auto* a = new Recorder("A", RED);
    a->onUpdate = [](int n) {
        if (n == 3)
            SetState(new Recorder("B", GREEN), true);
    };
    script[2] = [] { Push(Key(SDLK_LALT, KMOD_LALT)); };
    script[5] = [] { Push(Key(SDLK_LALT, KMOD_NONE, SDL_KEYUP)); };
    script[7] = [] { Push(Quit()); };
    Run(a);
    EXPECT_TRUE(Starting("A.key").empty());
    EXPECT_EQ(Starting("B.key"), std::vector<std::string>{"B.keyup " + std::to_string(SDLK_LALT)});
}

} // namespace
