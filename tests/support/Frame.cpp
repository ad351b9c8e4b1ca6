/*
 * Runs the main loop's pass under a clock that moves only when a test or the loop's own delay
 * moves it. LoopDriver sets that clock around each pass, so frame times are exact and repeatable.
 * The other helpers create and release the fade surfaces and reset the frame's globals between
 * tests.
 */
#include "support/Frame.h"

#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "support/Events.h"

#include <SDL.h>
#include <cstdlib>

namespace test {

namespace {

// A single counter behind every SimulatedClock, because the frame clock takes plain functions that
// carry no object.
uint32_t simulatedNow = 0;
uint32_t SimulatedTicks() { return simulatedNow; }
void SimulatedDelay(uint32_t ms) { simulatedNow += ms; }

} // namespace

SimulatedClock::SimulatedClock(uint32_t start)
{
    simulatedNow = start;
    SetFrameClock({SimulatedTicks, SimulatedDelay});
}

SimulatedClock::~SimulatedClock() { ResetFrameClock(); }

uint32_t SimulatedClock::Now() { return simulatedNow; }

void SimulatedClock::Set(uint32_t ms) { simulatedNow = ms; }

// wallStart is set so that SDL_GetTicks() - wallStart begins at start, on the same scale as the
// simulated time.
LoopDriver::LoopDriver(uint32_t start)
    : clock(start), lastFrame(start), wallStart(SDL_GetTicks() - start)
{
}

void LoopDriver::PumpEvents()
{
    // Right after a frame the pass only polls and sleeps; the sleep is taken back.
    SimulatedClock::Set(lastFrame);
    MainLoopPass(lastFrame);
    SimulatedClock::Set(lastFrame);
}

bool LoopDriver::Frame(uint32_t elapsed)
{
    SimulatedClock::Set(lastFrame);
    // This pass at the old tick handles the queued events; if it ends the loop, no frame follows.
    if (!MainLoopPass(lastFrame))
        return false;
    SimulatedClock::Set(lastFrame + elapsed);
    static const bool realTime = std::getenv("TARVELIN_REAL_TIME") != nullptr;
    while (realTime && SDL_GetTicks() - wallStart < lastFrame + elapsed)
        SDL_Delay(1);
    return MainLoopPass(lastFrame);
}

FadeSurfaces::FadeSurfaces()
{
    // The window surface must exist by now, as both sizes come from screen.
    transitionBuffer = CreateSurface(screen->w, screen->h);
    transitionBackground = CreateSurface(screen->w, screen->h);
    SDL_FillRect(transitionBackground, nullptr, SDL_MapRGB(transitionBackground->format, 0, 0, 0));
}

FadeSurfaces::~FadeSurfaces()
{
    SDL_FreeSurface(transitionBuffer);
    SDL_FreeSurface(transitionBackground);
    transitionBuffer = nullptr;
    transitionBackground = nullptr;
}

void ResetFrame()
{
    // Done first, so that whatever the change of state leaves in the fade globals or the queue is
    // cleared by the lines below.
    SetState(nullptr, true);
    transition = false;
    transitionTimer = 0;
    DrainEvents();
    ReleaseArrowKeys();
}

} // namespace test
