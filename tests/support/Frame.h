#pragma once
// The frame as tests drive it: the main loop's own pass on a simulated clock,
// and the frame's globals put back the way a test found them.

#include <cstdint>

namespace test {

// Simulated time as the frame clock, installed while this lives (one at a
// time): FrameTicks() reads it and the loop's 1 ms sleeps advance it.
class SimulatedClock {
public:
    explicit SimulatedClock(uint32_t start = 0);
    ~SimulatedClock();
    SimulatedClock(const SimulatedClock&) = delete;
    SimulatedClock& operator=(const SimulatedClock&) = delete;

    static uint32_t Now();
    static void Set(uint32_t ms);
};

// Runs MainLoopPass on a simulated clock, as MainLoop runs it on a real one:
// the events queued since the last frame are handled at that frame's tick,
// the next frame comes elapsed ms later, drawn onto the window surface.
class LoopDriver {
public:
    explicit LoopDriver(uint32_t start = 0);

    // With TARVELIN_REAL_TIME set in the environment each frame also waits
    // for the wall clock, so an audio driver that runs in real time (SDL's
    // disk driver, for tools/measure/capture_fight.sh) hears the game as a player
    // would. No test sets it.

    // One pass that only handles the queued events: no time passes.
    void PumpEvents();
    // The events, then one frame of elapsed ms (16 to 100). False once the
    // loop would end (no screen left, or a quit event).
    bool Frame(uint32_t elapsed = 16);
    uint32_t Now() const { return SimulatedClock::Now(); }

private:
    SimulatedClock clock;
    uint32_t lastFrame;
    uint32_t wallStart; // for TARVELIN_REAL_TIME
};

// The fade-out snapshot and the black overlay of the fades, made as the
// program makes them at start-up, released when this goes away.
class FadeSurfaces {
public:
    FadeSurfaces();
    ~FadeSurfaces();
    FadeSurfaces(const FadeSurfaces&) = delete;
    FadeSurfaces& operator=(const FadeSurfaces&) = delete;
};

// Destroys the current screen and puts the frame back: no fade, fade timer 0,
// an empty event queue and no arrow key held. The clock is the SimulatedClock's.
void ResetFrame();

} // namespace test
