#pragma once
// Plain value types shared by every subsystem: pixels, tiles and tile sizes.

#include <cstdint>

struct Position {
    int32_t x = 0;
    int32_t y = 0;
};

struct Size {
    uint32_t w = 0;
    uint32_t h = 0;
};

struct Coordinates {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const Coordinates& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Coordinates& o) const { return !(*this == o); }
    // The ordering used where tiles key ordered containers: y * 99999 + x in
    // 32-bit arithmetic, wrapping rather than overflowing on huge maps.
    int32_t Key() const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(y) * 99999u + static_cast<uint32_t>(x));
    }
    bool operator<(const Coordinates& o) const { return Key() < o.Key(); }
};

struct CoordinatesSize {
    int32_t w = 0;
    int32_t h = 0;
};

constexpr int TILE_SIZE = 32;
