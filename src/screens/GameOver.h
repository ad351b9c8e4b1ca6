#pragma once
// The end screen: the victory or the defeat picture until a key or a button
// is pressed, then the menu. Owns its picture.

#include "frame/OwnedSurface.h"
#include "frame/State.h"

class GameOver : public State {
public:
    explicit GameOver(bool win);
    void Update(SDL_Event& event) override;
    void Draw(SDL_Surface* target) override;
    bool PictureUnchanged() override { return drawn; }

    OwnedSurface image;

private:
    bool drawn = false; // its picture never changes
};
