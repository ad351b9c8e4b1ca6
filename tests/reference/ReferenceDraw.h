#pragma once
// The drawing as it was before the views were cached, written out plainly for
// comparisons with the game's: every frame the window is cleared to white,
// the screen composes everything afresh (the playing screen on its own two
// black scratch views, every terrain cell in view and every object), and the
// fades go over it. Slow on purpose; its pictures are the standard.

#include "frame/Types.h"

#include <SDL.h>
#include <string>

class Game;
class Level;
class State;

namespace test {

// What the main loop's frame put on window, given the frame's globals
// (transition, transitionTimer, the current screen, the frame clock). Changes
// nothing but window and the fade overlay's alpha, which it sets as the loop does.
void ReferenceFrame(SDL_Surface* window);

// The current screen's Draw as it was; a screen it does not know draws nothing.
void ReferenceDrawScreen(State* state, SDL_Surface* target);
void ReferenceDrawGame(Game& game, SDL_Surface* target);
void ReferenceDrawTerrain(const Level& level, SDL_Surface* target, Position camera);
void ReferenceDrawObjects(const Level& level, SDL_Surface* target, Position camera);

// The first differing pixel of two surfaces of one size and format, compared
// byte for byte (every byte of every pixel, the unused one included), as
// "x,y: 0x... vs 0x..."; empty when they are equal.
std::string FirstDifference(SDL_Surface* a, SDL_Surface* b);

} // namespace test
