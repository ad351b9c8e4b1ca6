#pragma once
// A filled bar on the HUD: its colour, corner and full size.

#include "frame/Types.h"

#include <SDL.h>

struct Gauge {
    SDL_Color color;
    Position position;
    Size size;
};
