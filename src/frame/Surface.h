#pragma once
// Surface and image helpers. Every image comes from "data/" through LoadIMG
// and every picture is drawn through DrawSurface, which clips in 64-bit
// arithmetic so that no far-off position wraps into the 16-bit SDL_Rect.

#include "frame/Types.h"

#include <SDL.h>
#include <string>
#include <vector>

void GetScreenSize(int* width, int* height);
// A black surface in the screen's format; the caller owns it.
SDL_Surface* CreateSurface(int width, int height);
// "data/" + name, converted to the display format with alpha; null if missing.
SDL_Surface* LoadIMG(std::string name);
void DrawSurface(SDL_Surface* source, SDL_Surface* destination, Position where);
void DrawSurface(SDL_Surface* source, Position corner, Size size, SDL_Surface* destination,
                 Position where);

// One blit or fill as collected instead of made while draws are captured:
// enough to make it later and to tell whether two frames draw the same.
struct Layer {
    SDL_Surface* source = nullptr; // null for a fill
    SDL_Rect from{};               // source rectangle of a blit
    SDL_Rect to{};                 // destination rectangle, clipped to the target
    Uint32 pixel = 0;              // the fill's pixel value
    Uint32 flags = 0;              // the source's blending at the time
    Uint8 alpha = 0;
    Uint32 colorkey = 0;

    bool operator==(const Layer& o) const;
    bool operator!=(const Layer& o) const { return !(*this == o); }
};

// While target is set, DrawSurface onto it appends to layers instead of
// blitting; null ends the capture. One capture at a time.
void CaptureDraws(SDL_Surface* target, std::vector<Layer>* layers);
// Makes a collected layer on target.
void DrawLayer(const Layer& layer, SDL_Surface* target);

// Blits the area of source onto target at the same place (the whole source
// with a null area): as SDL_BlitSurface does, but between two surfaces of one
// format without blending, where SDL's copy is slower than copying the rows.
void CopyArea(SDL_Surface* source, const SDL_Rect* area, SDL_Surface* target, Position where);
