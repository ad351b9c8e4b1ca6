#pragma once
// The opening logo: black, a fade in, the logo, a fade out, then the menu.
// Starts the menu music, which the first menu keeps. Owns its two surfaces.

#include "frame/OwnedSurface.h"
#include "frame/State.h"

#include <cstdint>

class Intro : public State {
public:
    Intro();
    void Update(unsigned int elapsed) override;
    void Update(SDL_Event& event) override;
    void Draw(SDL_Surface* target) override;
    bool PictureUnchanged() override;
    // Switches to the menu without a fade-out; this screen is gone afterwards.
    void Finish();

    OwnedSurface logoImage;
    OwnedSurface fadeImage;
    uint32_t timer = 0;

private:
    // The fade as it was at the last draw; -1 before the first.
    int drawnAlpha = -1;
    uint32_t drawnFlags = 0;
};
