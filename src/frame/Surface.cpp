/*
 * Draws pictures and makes or loads the surfaces that hold them. The whole-picture DrawSurface
 * hands over to the one with a corner and size, which clips in 64 bits and then blits or, while a
 * capture is on for that destination, appends a Layer for DrawLayer to blit later. The capture is
 * two file-level pointers set by CaptureDraws, so the layer vector must outlive it. CopyArea goes
 * past the capture and writes to its target at once.
 */
#include "frame/Surface.h"

#include "frame/MainLoop.h"
#include "frame/Platform.h"

#include <SDL_image.h>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Both are set or both are null. DrawSurface turns null destinations away before it compares, so
// with no capture on nothing matches.
SDL_Surface* captureTarget = nullptr;
std::vector<Layer>* captured = nullptr;

bool SameRect(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

bool Layer::operator==(const Layer& o) const
{
    // The source is compared by address, so a picture whose pixels changed in place still compares
    // equal.
    return source == o.source && SameRect(from, o.from) && SameRect(to, o.to) && pixel == o.pixel &&
           flags == o.flags && alpha == o.alpha && colorkey == o.colorkey;
}

void CaptureDraws(SDL_Surface* target, std::vector<Layer>* layers)
{
    captureTarget = layers ? target : nullptr;
    captured = target ? layers : nullptr;
}

// The same bytes as SDL's copy of identical formats: each row of the area as it is.
void CopyArea(SDL_Surface* source, const SDL_Rect* area, SDL_Surface* target, Position where)
{
    if (!source || !target)
        return;
    SDL_Rect from =
        area ? *area
             : SDL_Rect{0, 0, static_cast<Uint16>(source->w), static_cast<Uint16>(source->h)};
    const SDL_PixelFormat *f = source->format, *g = target->format;
    const SDL_Rect clip = ClipRect(target);
    // Rows can go as plain bytes when both surfaces share one pixel layout without a palette and
    // the source uses no alpha or colour key. Copying within one surface is left to SDL, since
    // memcpy must not overlap.
    bool plain = PixelsAreMemory() && (source->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) == 0 &&
                 source != target && f->BitsPerPixel == g->BitsPerPixel &&
                 f->BytesPerPixel == g->BytesPerPixel && f->Rmask == g->Rmask &&
                 f->Gmask == g->Gmask && f->Bmask == g->Bmask && f->Amask == g->Amask &&
                 f->palette == nullptr && g->palette == nullptr;
    // memcpy clips nothing, so the area must lie wholly within the source and the clip rectangle.
    // The sums are 64-bit because a width added to a where.x near INT32_MAX would overflow.
    bool inside = from.x >= 0 && from.y >= 0 && from.x + from.w <= source->w &&
                  from.y + from.h <= source->h && where.x >= clip.x && where.y >= clip.y &&
                  int64_t(where.x) + from.w <= int64_t(clip.x) + clip.w &&
                  int64_t(where.y) + from.h <= int64_t(clip.y) + clip.h;
    if (!plain || !inside) {
        SDL_Rect to = {static_cast<Sint16>(where.x), static_cast<Sint16>(where.y), from.w, from.h};
        SDL_BlitSurface(source, &from, target, &to);
        return;
    }
    if (from.w == 0 || from.h == 0)
        return;
    // For surfaces that need locking, pixels is valid only between lock and unlock, so the
    // pointers below are taken after both locks.
    if (SDL_MUSTLOCK(source))
        SDL_LockSurface(source);
    if (SDL_MUSTLOCK(target))
        SDL_LockSurface(target);
    const size_t bpp = f->BytesPerPixel, bytes = size_t(from.w) * bpp;
    const Uint8* in =
        static_cast<const Uint8*>(source->pixels) + size_t(from.y) * source->pitch + from.x * bpp;
    Uint8* out =
        static_cast<Uint8*>(target->pixels) + size_t(where.y) * target->pitch + where.x * bpp;
    // The pitches may differ and exceed the row's width, so rows go one by one.
    for (int row = 0; row < from.h; ++row)
        std::memcpy(out + size_t(row) * target->pitch, in + size_t(row) * source->pitch, bytes);
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    if (SDL_MUSTLOCK(source))
        SDL_UnlockSurface(source);
}

void DrawLayer(const Layer& layer, SDL_Surface* target)
{
    // A copy, as SDL writes the clipped rectangle back into the one it is given. The blit below
    // uses the source's blending as it is now; the flags, alpha and colorkey noted in the layer
    // are not applied.
    SDL_Rect to = layer.to;
    if (!layer.source) {
        SDL_FillRect(target, &to, layer.pixel);
        return;
    }
    SDL_Rect from = layer.from;
    SDL_BlitSurface(layer.source, &from, target, &to);
}

void GetScreenSize(int* width, int* height)
{
    if (width)
        *width = screen ? screen->w : 0;
    if (height)
        *height = screen ? screen->h : 0;
}

SDL_Surface* CreateSurface(int width, int height)
{
    // Needs the video mode set, as the screen's format is read without a check.
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* surface = SDL_CreateRGBSurface(screen->flags, width, height, f->BitsPerPixel,
                                                f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (surface)
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    return surface;
}

SDL_Surface* LoadIMG(std::string name)
{
    std::string path = "data/" + name;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return nullptr;
    // The conversion is a new surface, so the loaded one is freed either way; a failed conversion
    // returns null too.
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
    const SDL_Rect clip = ClipRect(destination);
    int64_t x = where.x, y = where.y;
    int64_t sx = corner.x, sy = corner.y;
    int64_t w = size.w, h = size.h;
    // With the clip starting at 0, x = -40 and w = 100 become x = 0 and w = 60, and sx moves 40 to
    // the right.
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
    if (destination == captureTarget) {
        Layer layer;
        layer.source = source;
        layer.from = from;
        layer.to = to;
        // Noted so that two frames that differ just in a source's alpha or colour key compare
        // unequal.
        const Blending blending = SurfaceBlending(source);
        layer.flags = blending.flags;
        layer.alpha = blending.alpha;
        layer.colorkey = blending.colorkey;
        captured->push_back(layer);
        return;
    }
    SDL_BlitSurface(source, &from, destination, &to);
}
