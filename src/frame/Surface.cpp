#include "frame/Surface.h"

#include "frame/MainLoop.h"

#include <SDL_image.h>
#include <cstdint>

void GetScreenSize(int* width, int* height)
{
    if (width)
        *width = screen ? screen->w : 0;
    if (height)
        *height = screen ? screen->h : 0;
}

SDL_Surface* CreateSurface(int width, int height)
{
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* surface = SDL_CreateRGBSurface(screen->flags, width, height, f->BitsPerPixel,
                                                f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (surface)
        SDL_FillRect(surface, nullptr, 0);
    return surface;
}

SDL_Surface* LoadIMG(std::string name)
{
    std::string path = "data/" + name;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return nullptr;
    SDL_Surface* converted = SDL_DisplayFormatAlpha(loaded);
    SDL_FreeSurface(loaded);
    return converted;
}

void DrawSurface(SDL_Surface* source, SDL_Surface* destination, Position where)
{
    if (!source || !destination)
        return;
    DrawSurface(source, Position{0, 0},
                Size{static_cast<uint32_t>(source->w), static_cast<uint32_t>(source->h)},
                destination, where);
}

// Clips the destination rectangle against the destination's clip rectangle
// before narrowing, shifting the source corner by what was cut away. SDL's own
// clipping gives the same picture for anything that fits in 16 bits.
void DrawSurface(SDL_Surface* source, Position corner, Size size, SDL_Surface* destination,
                 Position where)
{
    if (!source || !destination)
        return;
    const SDL_Rect& clip = destination->clip_rect;
    int64_t x = where.x, y = where.y;
    int64_t sx = corner.x, sy = corner.y;
    int64_t w = size.w, h = size.h;
    if (x < clip.x) {
        sx += clip.x - x;
        w -= clip.x - x;
        x = clip.x;
    }
    if (y < clip.y) {
        sy += clip.y - y;
        h -= clip.y - y;
        y = clip.y;
    }
    if (x + w > int64_t(clip.x) + clip.w)
        w = int64_t(clip.x) + clip.w - x;
    if (y + h > int64_t(clip.y) + clip.h)
        h = int64_t(clip.y) + clip.h - y;
    if (w <= 0 || h <= 0)
        return;
    // A source corner beyond 16 bits lies outside any SDL surface.
    if (sx < INT16_MIN || sx > INT16_MAX || sy < INT16_MIN || sy > INT16_MAX)
        return;
    SDL_Rect from = {static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_Rect to = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                   static_cast<Uint16>(h)};
    SDL_BlitSurface(source, &from, destination, &to);
}
