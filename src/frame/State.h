#pragma once
// Base of every screen. The frame owns the current screen and drives it:
// events in, elapsed time in, then a draw onto the window surface.

#include <SDL.h>

class State {
public:
    virtual ~State();
    virtual void Update(unsigned int elapsed);
    virtual void Update(SDL_Event& event);
    virtual void Draw(SDL_Surface* target);
};
