#pragma once
// The main menu: a background with Play and Exit. A button whose image is
// missing is simply not clickable. Owns its three images.

#include "frame/OwnedSurface.h"
#include "frame/State.h"
#include "frame/Types.h"

class Menu : public State {
public:
    Menu();
    void Update(unsigned int elapsed) override;
    void Update(SDL_Event& event) override;
    void Draw(SDL_Surface* target) override;
    bool PictureUnchanged() override { return drawn; }

    OwnedSurface backgroundImage;
    OwnedSurface playImage;
    OwnedSurface exitImage;
    Position playPosition;
    Position exitPosition;

    // The intro already started the menu music for the first menu.
    static bool musicFromIntro;

private:
    bool drawn = false; // its pictures never change
};
