#pragma once
// The main menu: a background with Play and Exit. A button whose image is
// missing is simply not clickable. Owns its three images.

#include "frame/State.h"
#include "frame/Types.h"

class Menu : public State {
public:
    Menu();
    ~Menu() override;
    void Update(unsigned int elapsed) override;
    void Update(SDL_Event& event) override;
    void Draw(SDL_Surface* target) override;
    bool PictureUnchanged() override { return drawn; }

    SDL_Surface* backgroundImage = nullptr;
    SDL_Surface* playImage = nullptr;
    SDL_Surface* exitImage = nullptr;
    Position playPosition;
    Position exitPosition;

    // The intro already started the menu music for the first menu.
    static bool musicFromIntro;

private:
    bool drawn = false; // its pictures never change
};
