#pragma once
// The end screen: the victory or the defeat picture until a key or a button
// is pressed, then the menu. Owns its picture.

#include "frame/State.h"

class GameOver : public State {
public:
    explicit GameOver(bool win);
    ~GameOver() override;
    void Update(SDL_Event& event) override;
    void Draw(SDL_Surface* target) override;
    bool PictureUnchanged() override { return drawn; }

    SDL_Surface* image = nullptr;

private:
    bool drawn = false; // its picture never changes
};
