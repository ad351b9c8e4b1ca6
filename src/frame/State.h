#pragma once
// Base of every screen. The frame owns the current screen and drives it:
// events in, elapsed time in, then a draw onto the window surface.

#include <SDL.h>

class Game;

class State {
public:
    virtual ~State();
    // The playing screen says so; the frame keeps `game` pointing at it.
    virtual Game* AsGame();
    virtual void Update(unsigned int elapsed);
    virtual void Update(SDL_Event& event);
    virtual void Draw(SDL_Surface* target);
};
