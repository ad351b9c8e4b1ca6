#pragma once
// Base of every screen. The frame owns the current screen and drives it:
// events in, elapsed time in, then a draw onto the window surface.

#include <SDL.h>

class Game;

// Screens own their pictures and the frame owns the screen: never copied.
class State {
public:
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    virtual ~State();
    // The playing screen says so; the frame keeps `game` pointing at it.
    virtual Game* AsGame();
    virtual void Update(unsigned int elapsed);
    virtual void Update(SDL_Event& event);
    virtual void Draw(SDL_Surface* target);
    // True when Draw would now make the very picture it made at its last
    // call, so a window that still shows it need not be drawn again. A
    // screen that cannot tell says false.
    virtual bool PictureUnchanged();
    // True when Draw writes every byte of target whatever it held before, so
    // clearing target first would be drawn over.
    virtual bool CoversTarget(const SDL_Surface* target) const;
    // Draw onto a target that still holds what this screen's last Draw or
    // Redraw put there, so only what changed needs drawing. By default Draw.
    virtual void Redraw(SDL_Surface* target);
};
