#pragma once
// The frame: the current screen, the fades between screens and the loop that
// feeds a screen events and time. Everything here runs on the one thread.

#include <SDL.h>
#include <cstdint>

class State;
class Game;

extern SDL_Surface* screen;               // the window surface
extern State* currentState;               // owned; null before the first switch
extern Game* game;                        // currentState when that is a Game
extern bool transition;                   // a fade-out is running
extern uint32_t transitionTimer;          // tick at which the current fade began
extern SDL_Surface* transitionBuffer;     // snapshot shown during a fade-out
extern SDL_Surface* transitionBackground; // black overlay of both fades

// Time source of the loop. Tests swap it for a scripted clock so that frame
// timing, the clamp and the fades are deterministic.
struct FrameClock {
    uint32_t (*getTicks)();
    void (*delay)(uint32_t ms);
};
void SetFrameClock(FrameClock clock);
void ResetFrameClock();
uint32_t FrameTicks();

// Test seam: told after each frame's update, before the window is drawn, and
// after the frame, with whether the window was drawn and flipped (it is not
// when it already shows the frame's picture).
struct FrameObserver {
    virtual ~FrameObserver() = default;
    virtual void BeforeDraw() = 0;
    virtual void AfterFrame(bool drawn) = 0;
};
void SetFrameObserver(FrameObserver* observer);

// Switches the window between full screen and a window (F11, Alt+Enter).
void ToggleFullScreen();

// Makes state current; destroys the old screen at once, so a caller inside
// the old screen must return without touching its members.
void SetState(State* state, bool skipFadeOut);

// One pass of MainLoop: the queued events, then a frame once at least 16 ms
// have passed since lastFrame (which it then sets to the frame's tick), else
// a 1 ms sleep. False once the loop is to end. Tests drive whole games with it.
bool MainLoopPass(uint32_t& lastFrame);

// Runs frames until the window closes, left Alt+F4, or a switch to no screen.
void MainLoop();
