#pragma once
// One SDL surface and the duty to free it: freed when this goes away or takes
// another, moved but never copied. It reads as the raw surface wherever one is
// expected, which lends the surface and never hands it over.

#include <SDL.h>

class OwnedSurface {
public:
    OwnedSurface() = default;
    explicit OwnedSurface(SDL_Surface* owned) : surface(owned) {}
    ~OwnedSurface() { SDL_FreeSurface(surface); }
    OwnedSurface(const OwnedSurface&) = delete;
    OwnedSurface& operator=(const OwnedSurface&) = delete;
    OwnedSurface(OwnedSurface&& other) noexcept : surface(other.surface)
    {
        other.surface = nullptr;
    }
    OwnedSurface& operator=(OwnedSurface&& other) noexcept
    {
        if (this != &other) {
            Reset(other.surface);
            other.surface = nullptr;
        }
        return *this;
    }
    // Takes ownership of owned (which may be null), freeing the one held.
    OwnedSurface& operator=(SDL_Surface* owned)
    {
        Reset(owned);
        return *this;
    }

    void Reset(SDL_Surface* owned = nullptr)
    {
        if (owned != surface)
            SDL_FreeSurface(surface);
        surface = owned;
    }
    SDL_Surface* Get() const { return surface; }
    operator SDL_Surface*() const { return surface; }
    SDL_Surface* operator->() const { return surface; }

private:
    SDL_Surface* surface = nullptr;
};
