/*
 * Runs RunApplication from start to finish inside the test process and checks its exit code, its
 * printed text and the state it leaves behind. Each run gets a factory for the first screen: one
 * that throws at a chosen point, or one that records the window and mixer and then ends the
 * program. Factories, screens and assertions share globals, so SetUp clears the results of the
 * last run and TearDown brings SDL and the mixer back. Tests that loop over cases call TearDown
 * and then SetUp themselves, so that each case starts alike.
 */
#include "frame/Application.h"

#include "frame/MainLoop.h"
#include "frame/State.h"
#include "support/TestData.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// RunApplication starts and stops SDL itself, so these tests hand it a
// machine without the test environment's SDL and restore that afterwards.

namespace {

// Simulated milliseconds. Delay adds 16 whatever wait is asked for, so a run passes through its
// fades without real waiting and its length can be checked afterwards.
uint32_t clockNow = 0;
uint32_t Ticks() { return clockNow; }
void Delay(uint32_t) { clockNow += 16; }

enum class Throw { NONE, STRING, C_STRING };
enum class Where { CONSTRUCTOR, UPDATE, EVENT, DRAW };

// Set by the destructors of both screens, so a test can tell that a screen was deleted without
// touching the pointer. SetUp clears it.
bool destroyed = false;

// The two kinds have different types, std::string and const char*, and no single typed handler
// catches both. NONE simply returns.
void Raise(Throw what)
{
    if (what == Throw::STRING)
        throw std::string("level broke");
    if (what == Throw::C_STRING)
        throw "no level";
}

// A first screen that throws from one of its operations.
class Thrower : public State {
public:
    Thrower(Where at, Throw kind) : where(at), what(kind)
    {
        if (where == Where::CONSTRUCTOR)
            Raise(what);
        // The loop needs an event to hand over, or the event overload of Update might not be
        // called. This constructor runs inside RunApplication; an event pushed earlier by the test
        // would meet an SDL that SetUp has shut down.
        if (where == Where::EVENT) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_SPACE;
            SDL_PushEvent(&e);
        }
    }
    ~Thrower() override { destroyed = true; }
    void Update(unsigned int) override
    {
        if (where == Where::UPDATE)
            Raise(what);
    }
    void Update(SDL_Event&) override
    {
        if (where == Where::EVENT)
            Raise(what);
    }
    void Draw(SDL_Surface*) override
    {
        if (where == Where::DRAW)
            Raise(what);
    }

private:
    Where where;
    Throw what;
};

// What MakeThrower builds. The factory is a plain function pointer and cannot capture anything, so
// a test sets these before Run.
Where firstWhere = Where::UPDATE;
Throw firstThrow = Throw::NONE;
// Assigned only once the constructor has returned, so a throw from there leaves the null that
// SetUp stored. After the screen is deleted this still holds the old address, which is then good
// for printing and comparing only.
State* made = nullptr;
State* MakeThrower() { return made = new Thrower(firstWhere, firstThrow); }

// What the running program looks like from its first screen.
struct Seen {
    std::string caption;
    bool iconTitleNull = false;
    int w = 0, h = 0, bpp = 0;
    int frequency = 0, channels = 0, mixChannels = 0;
    Uint16 format = 0;
    bool fadeSurfaces = false;
    // Starts at 1 so that a pixel that was never read cannot pass for the expected black, 0.
    Uint32 overlayPixel = 1;
};
Seen seen;
bool quitByEvent = false;

class Observer : public State {
public:
    ~Observer() override { destroyed = true; }
    void Update(unsigned int) override
    {
        // Acts on the second update alone: the first and any after it return here, so the values
        // are recorded once and the end is requested once.
        if (++updates != 2)
            return;
        char* title = nullptr;
        char* icon = nullptr;
        SDL_WM_GetCaption(&title, &icon);
        seen.caption = title ? title : "";
        seen.iconTitleNull = icon == nullptr;
        seen.w = screen->w;
        seen.h = screen->h;
        seen.bpp = screen->format->BitsPerPixel;
        Mix_QuerySpec(&seen.frequency, &seen.format, &seen.channels);
        // An argument of -1 asks for the number of channels without changing it.
        seen.mixChannels = Mix_AllocateChannels(-1);
        seen.fadeSurfaces = transitionBuffer && transitionBackground &&
                            transitionBuffer->w == 800 && transitionBackground->h == 600;
        if (transitionBackground)
            seen.overlayPixel = test::PixelAt(transitionBackground, 799, 599);
        if (quitByEvent) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        } else {
            SetState(nullptr, false); // as the menu's Exit does
        }
    }

private:
    int updates = 0;
};
State* MakeObserver() { return made = new Observer(); }

class ApplicationTest : public ::testing::Test {
protected:
    test::TempDataDir data; // the program looks for data/ before anything else

    // The data member has made its folder by now. SDL is shut down here because RunApplication
    // must start it itself, and the simulated clock goes in before any frame runs.
    void SetUp() override
    {
        Mix_CloseAudio();
        IMG_Quit();
        SDL_Quit();
        screen = nullptr;
        destroyed = false;
        made = nullptr;
        seen = Seen();
        clockNow = 0;
        SetFrameClock({Ticks, Delay});
    }

    // Undoes both SetUp and the run, so that later tests in this process find a working window and
    // mixer. The drivers are set back to dummy before SDL_Init because a test may have named ones
    // that do not exist.
    void TearDown() override
    {
        ResetFrameClock();
        // After a switch to no screen, currentState is null while made keeps the old address, so
        // the two differ and nothing is deleted twice. After a quit or a caught exception they
        // match and the screen is freed here.
        if (currentState == made)
            delete currentState; // left current at exit, as the program does
        currentState = nullptr;
        game = nullptr;
        transition = false;
        transitionTimer = 0;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER), 0) << SDL_GetError();
        screen = SDL_SetVideoMode(800, 600, 32, 0);
        ASSERT_NE(screen, nullptr);
        IMG_Init(IMG_INIT_PNG);
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
        Mix_AllocateChannels(64);
    }

    int Run(State* (*makeFirst)(), std::string& out)
    {
        std::string err;
        return Run(makeFirst, out, err);
    }

    int Run(State* (*makeFirst)(), std::string& out, std::string& err)
    {
        test::StdoutCapture capture, errors(stderr);
        capture.Start();
        errors.Start();
        int code = RunApplication(makeFirst);
        err = errors.Stop();
        out = capture.Stop();
        // Debian's SDL_mixer 1.2 frees its sound font list in Mix_Quit without
        // clearing the pointer, and the next Mix_Init/Mix_OpenAudio in this
        // process would read it: clear it so the mixer can start again. Only
        // a run that got to the end has called Mix_Quit.
        if (code == 0)
            if (void* paths = dlsym(RTLD_DEFAULT, "soundfont_paths"))
                *static_cast<char**>(paths) = nullptr;
        return code;
    }
};

// Formats with %p as the C library does, null included, so the expected text follows the
// platform's spelling of an address.
std::string PointerText(const void* p)
{
    char text[64];
    snprintf(text, sizeof text, "%p", p);
    return text;
}

TEST_F(ApplicationTest, ExceptionsAreReportedAndTheProgramEndsNormally)
{
    struct Case {
        Where where;
        Throw what;
        const char* text;
    };
    const Case cases[] = {
        {Where::CONSTRUCTOR, Throw::STRING, "level broke"},
        {Where::CONSTRUCTOR, Throw::C_STRING, "no level"},
        {Where::UPDATE, Throw::STRING, "level broke"},
        {Where::UPDATE, Throw::C_STRING, "no level"},
        {Where::EVENT, Throw::STRING, "level broke"},
        {Where::DRAW, Throw::C_STRING, "no level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.where)) + " " + c.text);
        // Pairs with the SetUp that gtest or the previous pass has run; the last pass is left for
        // gtest's own TearDown.
        TearDown();
        SetUp();
        firstWhere = c.where;
        firstThrow = c.what;
        std::string out;
        EXPECT_EQ(Run(MakeThrower, out), 0);
        std::string error = std::string("Exception: ") + c.text + "\n";
        if (c.where == Where::CONSTRUCTOR) {
            // Freed by the new expression; it never became current.
            EXPECT_EQ(out, error + "Game closed~!\n");
            EXPECT_EQ(currentState, nullptr);
        } else {
            // made is read after Run, when it holds the address that was printed.
            EXPECT_EQ(out, "Set state as: " + PointerText(made) + "\nGame started~!\n" + error +
                               "Game closed~!\n");
            EXPECT_EQ(currentState, made);
            EXPECT_FALSE(destroyed); // the current screen stays as it was
        }
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u); // shut down all the same
    }
}

// The second "Set state as" line, with a null pointer, comes from the observer's switch to no
// screen.
TEST_F(ApplicationTest, NormalRunOpensTheWindowAndEndsAfterTheLastFade)
{
    std::string out;
    EXPECT_EQ(Run(MakeObserver, out), 0);
    EXPECT_EQ(seen.caption, "Tarvelin");
    EXPECT_TRUE(seen.iconTitleNull);
    EXPECT_EQ(seen.w, 800);
    EXPECT_EQ(seen.h, 600);
    EXPECT_EQ(seen.bpp, 32);
    EXPECT_EQ(seen.frequency, 22050);
    EXPECT_EQ(seen.format, AUDIO_S16LSB);
    EXPECT_EQ(seen.channels, 2);
    EXPECT_EQ(seen.mixChannels, 64);
    EXPECT_TRUE(seen.fadeSurfaces);
    EXPECT_EQ(seen.overlayPixel, 0x000000u);
    EXPECT_EQ(out, "Set state as: " + PointerText(made) + "\nGame started~!\nSet state as: " +
                       PointerText(nullptr) + "\nGame closed~!\n");
    EXPECT_TRUE(destroyed); // by its own switch to no screen
    // Two updates at 16 ms and a fade of 1000 ms. The clock moves in steps of 16, so 1032 is first
    // passed at 1040, after 65 delays.
    EXPECT_GE(clockNow, 32u + 1000u); // the fade-out ran to its end
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// Unlike the switch to no screen, a quit event prints no second "Set state as" line and leaves the
// screen current, for TearDown to delete.
TEST_F(ApplicationTest, QuitLeavesTheCurrentScreenUndestroyed)
{
    quitByEvent = true;
    std::string out;
    EXPECT_EQ(Run(MakeObserver, out), 0);
    // SetUp does not reset this flag; left true, it would change how the observer ends in later
    // tests.
    quitByEvent = false;
    EXPECT_EQ(out, "Set state as: " + PointerText(made) + "\nGame started~!\nGame closed~!\n");
    EXPECT_EQ(currentState, made);
    EXPECT_FALSE(destroyed);
}

TEST_F(ApplicationTest, AStartThatFailsSaysWhyOnStandardError)
{
    // The code, and one line with SDL's own reason; standard output as ever.
    // Audio is told apart where it is what stops SDL from starting (the
    // library over SDL2; classic SDL starts and fails to open it).
    struct Case {
        const char* video;
        const char* audio;
        // A negative code means that both the code and the line depend on the SDL library in use:
        // 1 with a patch level of 50 or more, otherwise 6.
        int code;
        const char* line;
    };
    const Case cases[] = {
        {"no-such-driver", "dummy", 1, "tarvelin: SDL could not start: "},
        {"dummy", "no-such-driver", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.video) + " " + c.audio);
        TearDown();
        SetUp();
        // Must come after TearDown, which sets both variables to dummy.
        setenv("SDL_VIDEODRIVER", c.video, 1);
        setenv("SDL_AUDIODRIVER", c.audio, 1);
        std::string out, err;
        const int code = Run(MakeObserver, out, err);
        SDL_Quit(); // as the ended process would
        EXPECT_EQ(out, "");
        EXPECT_EQ(made, nullptr); // no screen was made
        std::string line = c.line ? c.line : "";
        if (c.code < 0) {
            const bool overSdl2 = SDL_Linked_Version()->patch >= 50;
            EXPECT_EQ(code, overSdl2 ? 1 : 6);
            line = overSdl2 ? "tarvelin: SDL could not start its audio: "
                            : "tarvelin: no audio device could be opened: ";
        } else {
            EXPECT_EQ(code, c.code);
        }
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(err.rfind(line, 0), 0u) << err;
        // The extra 1 is the newline; anything beyond it is at least one character of reason.
        EXPECT_GT(err.size(), line.size() + 1) << "no reason given: " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.back(), '\n');
    }
}

TEST_F(ApplicationTest, NoDataFolderEndsBeforeAnythingStarts)
{
    for (bool file : {false, true}) {
        SCOPED_TRACE(file ? "data is a file" : "no data");
        TearDown();
        SetUp();
        // rmdir removes only an empty folder, so nothing may be written to data/ before this.
        ASSERT_EQ(rmdir("data"), 0);
        if (file)
            fclose(fopen("data", "w"));
        Mix_CloseAudio();
        SDL_Quit();
        std::string out, err;
        EXPECT_EQ(Run(MakeObserver, out, err), 8);
        EXPECT_EQ(out, "");
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u); // no window was opened
        const std::string where = "tarvelin: no readable folder data/ in " + data.Path() + " (" +
                                  (file ? "Not a directory" : "No such file or directory") + "): ";
        EXPECT_EQ(err.rfind(where, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        if (file)
            unlink("data");
        // Puts the folder back, since the next pass begins by removing it.
        mkdir("data", 0755);
    }
}

} // namespace
