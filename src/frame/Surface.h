#pragma once
// Surface and image helpers. Every image comes from "data/" through LoadIMG
// and every picture is drawn through DrawSurface, which clips in 64-bit
// arithmetic so that no far-off position wraps into the 16-bit SDL_Rect.

#include "frame/Types.h"

#include <SDL.h>
#include <string>

void GetScreenSize(int* width, int* height);
// A black surface in the screen's format; the caller owns it.
SDL_Surface* CreateSurface(int width, int height);
// "data/" + name, converted to the display format with alpha; null if missing.
SDL_Surface* LoadIMG(std::string name);
void DrawSurface(SDL_Surface* source, SDL_Surface* destination, Position where);
void DrawSurface(SDL_Surface* source, Position corner, Size size, SDL_Surface* destination,
                 Position where);
