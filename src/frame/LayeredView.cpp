/*
 * Keeps a base picture and a list of layers, and brings a target surface up to date by redrawing
 * as little as it can. A caller obtains the base through Base or MoveBase, collects layers between
 * Begin and End, then calls Apply. The baseFresh flag links the two halves: a new or moved base
 * sets it, which makes the next Apply copy the whole base instead of patching rectangles.
 */
#include "frame/LayeredView.h"

#include "frame/Platform.h"

#include <algorithm>

bool LayeredView::MoveBase(SDL_Surface* target, const Key& from, const Key& to, int dx, int dy,
                           std::vector<SDL_Rect>& uncovered)
{
    uncovered.clear();
    if (!target || !base || from != baseKey || base->w != target->w || base->h != target->h ||
        base->format->BitsPerPixel != target->format->BitsPerPixel)
        return false;
    const int w = base->w, h = base->h;
    // A move of a full width or height leaves nothing to keep, and the sizes computed below would
    // reach zero or less.
    if (dx <= -w || dx >= w || dy <= -h || dy >= h)
        return false;
    if (!spare || spare->w != w || spare->h != h ||
        spare->format->BitsPerPixel != base->format->BitsPerPixel) {
        const SDL_PixelFormat* f = base->format;
        spare = SDL_CreateRGBSurface(base->flags, w, h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                     f->Bmask, f->Amask);
        if (!spare)
            return false;
    }
    // The part still in view, then black where the view now reaches past it.
    SDL_Rect kept = {static_cast<Sint16>(std::max(0, -dx)), static_cast<Sint16>(std::max(0, -dy)),
                     static_cast<Uint16>(w - std::abs(dx)), static_cast<Uint16>(h - std::abs(dy))};
    // With w = 800 and dx = 10, columns 0 to 789 land at 10 and the strip 0 to 9 is uncovered; dx
    // = -10 keeps 10 to 799 and uncovers 790 to 799.
    CopyArea(base, &kept, spare, Position{std::max(0, dx), std::max(0, dy)});
    if (dy != 0)
        uncovered.push_back({0, static_cast<Sint16>(dy > 0 ? 0 : h + dy), static_cast<Uint16>(w),
                             static_cast<Uint16>(std::abs(dy))});
    // This strip leaves out the rows the horizontal one already covers, so the two never overlap.
    if (dx != 0)
        uncovered.push_back(
            {static_cast<Sint16>(dx > 0 ? 0 : w + dx), static_cast<Sint16>(std::max(0, dy)),
             static_cast<Uint16>(std::abs(dx)), static_cast<Uint16>(h - std::abs(dy))});
    // Each rectangle is copied because SDL_FillRect may clip the one it is given, and the caller
    // needs the list intact.
    for (SDL_Rect r : uncovered)
        SDL_FillRect(spare, &r, SDL_MapRGB(spare->format, 0, 0, 0));
    // The old base becomes the spare, so further moves at this size and depth allocate nothing.
    std::swap(base, spare);
    baseKey = to;
    baseFresh = true;
    return true;
}

bool LayeredView::HasBase(const SDL_Surface* target, const Key& key) const
{
    return target && base && key == baseKey && base->w == target->w && base->h == target->h &&
           base->format->BitsPerPixel == target->format->BitsPerPixel;
}

SDL_Surface* LayeredView::Base(SDL_Surface* target, const Key& key, bool& fresh)
{
    fresh = false;
    if (!target)
        return nullptr;
    if (HasBase(target, key))
        return base;
    const SDL_PixelFormat* f = target->format;
    base = SDL_CreateRGBSurface(target->flags, target->w, target->h, f->BitsPerPixel, f->Rmask,
                                f->Gmask, f->Bmask, f->Amask);
    if (base)
        SDL_FillRect(base, nullptr, SDL_MapRGB(base->format, 0, 0, 0));
    // If the allocation failed the key is stored all the same, but HasBase also requires a base,
    // so the next call tries again.
    baseKey = key;
    baseFresh = true;
    fresh = base.Get() != nullptr;
    return base;
}

void LayeredView::Begin(SDL_Surface* target)
{
    view = target;
    pending.clear();
    // Captured draws and Fill append to the same list, which keeps them in drawing order.
    CaptureDraws(view, &pending);
}

void LayeredView::Fill(SDL_Rect where, Uint32 pixel)
{
    if (!view)
        return;
    // Clipped here, so that restoring the rectangle later covers the same pixels.
    const SDL_Rect clip = ClipRect(view);
    // Worked out in int, so the right and bottom edges cannot wrap in SDL_Rect's 16-bit fields.
    int x0 = std::max<int>(where.x, clip.x), y0 = std::max<int>(where.y, clip.y);
    int x1 = std::min<int>(where.x + where.w, clip.x + clip.w);
    int y1 = std::min<int>(where.y + where.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0)
        return;
    Layer layer;
    layer.to = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
                static_cast<Uint16>(y1 - y0)};
    layer.pixel = pixel;
    pending.push_back(layer);
}

void LayeredView::End() { CaptureDraws(nullptr, nullptr); }

bool LayeredView::Shown() const
{
    return view && base && !baseFresh && shownOn == view && pending == shown;
}

// What lies outside the old layers' rectangles is still the base, so
// restoring those rectangles and drawing the new layers in order gives the
// same pixels as drawing the base and every layer afresh.
void LayeredView::Apply()
{
    // Emptied before the early returns, so an Apply with nothing to do reports no changed area.
    changed.clear();
    if (!view || Shown())
        return;
    if (!base)
        return;
    if (baseFresh || shownOn != view) {
        CopyArea(base, nullptr, view, Position{0, 0});
        changed.push_back({0, 0, static_cast<Uint16>(view->w), static_cast<Uint16>(view->h)});
    } else {
        // All old rectangles are restored before any new layer is drawn; otherwise a restore could
        // wipe part of a new layer.
        for (const Layer& l : shown) {
            CopyArea(base, &l.to, view, Position{l.to.x, l.to.y});
            changed.push_back(l.to);
        }
        for (const Layer& l : pending)
            changed.push_back(l.to);
    }
    for (const Layer& l : pending)
        DrawLayer(l, view);
    // Recorded only after drawing, since Shown and the next restore rely on these matching the
    // surface.
    baseFresh = false;
    shownOn = view;
    shown = pending;
}
