#include "support/Frame.h"

#include "frame/MainLoop.h"
#include "support/Events.h"

namespace test {

namespace {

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

LoopDriver::LoopDriver(uint32_t start) : clock(start), lastFrame(start) {}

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
    if (!MainLoopPass(lastFrame))
        return false;
    SimulatedClock::Set(lastFrame + elapsed);
    return MainLoopPass(lastFrame);
}

void ResetFrame()
{
    SetState(nullptr, true);
    transition = false;
    transitionTimer = 0;
    DrainEvents();
    ReleaseArrowKeys();
}

} // namespace test
