#pragma once
// A HUD button: a two-frame picture with an icon on top. It reacts to left
// clicks, can be switched on and off by the screen and disabled, and reports
// every change of state as an SDL user event (code: new state, data1: the
// button) with a click sound. Owns its icons.

#include "frame/OwnedSurface.h"
#include "frame/Types.h"
#include "sprites/Sprite.h"

#include <SDL.h>
#include <string>

class Button {
public:
    Button(Position at, Size extent, Position viewOffset, std::string name, bool toggles);
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    void Update(SDL_Event& event);
    void Activate(bool notify);
    void Deactivate(bool notify);
    void SetEnabled(bool value);
    void SendEvent();
    void Draw(SDL_Surface* surface);
    // Whether the window pixel (x, y) lies on the button.
    bool Hits(int64_t x, int64_t y) const;

    Sprite sprite;
    OwnedSurface icon;
    OwnedSurface offIcon; // shown while disabled: the icon dimmed, with its cost; may be missing
    Position position;
    Size size;
    Position offset; // where the HUD lies in the window
    bool active = false;
    bool toggle;
    bool enabled = true;

private:
    void Switch(bool on);
};
