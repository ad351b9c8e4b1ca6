#pragma once
// The story before play: a tall text picture rising from the bottom of a black
// window; when it has left the top, or at any key or button, play begins.
// Owns its picture; without one, play begins at the first update.

#include "frame/OwnedSurface.h"
#include "frame/State.h"

#include <cstdint>

class GameIntro : public State {
public:
    GameIntro();
    void Update(unsigned int elapsed) override;
    void Update(SDL_Event& event) override;
    void Draw(SDL_Surface* target) override;
    bool PictureUnchanged() override { return drawn && scroll == drawnScroll; }
    // The black fill covers the whole target.
    bool CoversTarget(const SDL_Surface*) const override { return true; }
    // Starts the game; this screen is gone afterwards.
    void Finish();

    OwnedSurface textImage;
    int32_t scroll = 0;
    uint32_t timer = 0;

private:
    bool drawn = false;
    int32_t drawnScroll = 0;
};
