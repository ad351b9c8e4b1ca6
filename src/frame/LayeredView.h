#pragma once
// A surface composed as a still base picture with layers drawn over it, kept
// up to date at the cost of what changes. The base is remade only when its key
// changes; each frame the new layers are compared with those on the surface,
// and when they differ only what the old layers covered is restored from the
// base before the new ones are drawn. Owns its base; the surface it composes
// belongs to the caller.

#include "frame/OwnedSurface.h"
#include "frame/Surface.h"

#include <SDL.h>
#include <cstdint>
#include <vector>

class LayeredView {
public:
    // What decides the base picture: equal keys promise the same picture on
    // a view of the same size.
    struct Key {
        const void* scene = nullptr;   // what the base is drawn from: a level, a picture
        const void* sheet = nullptr;   // the image its pieces come from, if any
        int64_t x = 0, y = 0;          // where the view looks at the scene
        int64_t width = 0, height = 0; // the scene's size

        // The same scene looked at from (atX, atY).
        Key At(int64_t atX, int64_t atY) const
        {
            Key k = *this;
            k.x = atX;
            k.y = atY;
            return k;
        }
        bool operator==(const Key& o) const
        {
            return scene == o.scene && sheet == o.sheet && x == o.x && y == o.y &&
                   width == o.width && height == o.height;
        }
        bool operator!=(const Key& o) const { return !(*this == o); }
    };

    LayeredView() = default;
    LayeredView(const LayeredView&) = delete;
    LayeredView& operator=(const LayeredView&) = delete;

    // The base for view, in its format and size. When key (or the view's
    // size) differs from the last call the base is a new black surface,
    // fresh is set, and the caller draws the base picture on it.
    SDL_Surface* Base(SDL_Surface* view, const Key& key, bool& fresh);
    // Whether Base(view, key) would return the base as it is, without a new one.
    bool HasBase(const SDL_Surface* view, const Key& key) const;
    // For a base whose picture only slides (a camera moving over a still
    // map): when the base for view has key from, moves its picture by
    // (dx, dy) and takes key to; the strips it uncovered are black and are
    // given in uncovered for the caller to draw. False, changing nothing, when
    // there is no such base or the move is as large as the view.
    bool MoveBase(SDL_Surface* view, const Key& from, const Key& to, int dx, int dy,
                  std::vector<SDL_Rect>& uncovered);

    // Between Begin and End, DrawSurface onto view and Fill collect the new
    // layers in drawing order instead of drawing them.
    void Begin(SDL_Surface* view);
    void Fill(SDL_Rect where, Uint32 pixel);
    void End();

    // Whether view already shows the base with the collected layers.
    bool Shown() const;
    // Brings view to the base with the collected layers on top.
    void Apply();
    // The areas of view that the last Apply changed.
    const std::vector<SDL_Rect>& Changed() const { return changed; }

private:
    OwnedSurface base;
    OwnedSurface spare; // the next base while the picture slides
    bool baseFresh = false;
    Key baseKey{};
    SDL_Surface* view = nullptr;    // where the pending layers go
    SDL_Surface* shownOn = nullptr; // the surface that shows base + shown
    std::vector<Layer> pending;
    std::vector<Layer> shown;
    std::vector<SDL_Rect> changed;
};
