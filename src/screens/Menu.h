#pragma once
// The main menu: a background with Play and Exit, each lit while the pointer
// is over it. A button whose image is missing is simply not clickable. Owns
// its images.

#include "frame/OwnedSurface.h"
#include "frame/State.h"
#include "frame/Types.h"

class Menu : public State {
public:
    Menu();
    void Update(unsigned int elapsed) override;
    void Update(SDL_Event& event) override;
    void Draw(SDL_Surface* target) override;
    bool PictureUnchanged() override { return drawn && drawnHover == hover; }

    OwnedSurface backgroundImage;
    OwnedSurface playImage;
    OwnedSurface exitImage;
    Position playPosition;
    Position exitPosition;
    OwnedSurface playLitImage; // drawn instead while the pointer is over it; may be missing
    OwnedSurface exitLitImage;
    enum Hover : int32_t { HOVER_NONE = 0, HOVER_PLAY = 1, HOVER_EXIT = 2 };
    int32_t hover = HOVER_NONE; // the button under the pointer

    // The image of Play or Exit as it is drawn now.
    SDL_Surface* PlayImage() const;
    SDL_Surface* ExitImage() const;

    // The intro already started the menu music for the first menu.
    static bool musicFromIntro;

private:
    void Point(int x, int y);

    bool drawn = false; // its pictures change only with hover
    int32_t drawnHover = HOVER_NONE;
};
