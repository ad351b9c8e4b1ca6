#pragma once
// How far a unit could get from each tile stepping one way across and one
// way up or down only, over ground that no wall blocks, whoever stands there.
//
// A straight run of the route search (a route as long as the crow's way)
// otherwise walks every dead end it meets to its last tile: behind a long
// diagonal wall that is a triangle of ground whose side is the wall's
// length, and on large boards such pockets make most of its work. A tile
// whose longest such walk ends short of the other end is dead before it is
// entered: units only shut more ground, never open walls, so a walk that
// cannot get there over bare ground cannot get there at all.
//
// Each tile keeps, for each of the four pairs of directions, its longest
// walk rounded up to one of sixteen lengths, so four bits: 2 bytes a tile.
// They are laid once for a board and kept while no wall opens or shuts;
// the level writes walls only when it loads a map, so in play they stay.

#include "level/BoardAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class StraightReach {
public:
    // Lays the bounds over rows x stride tiles (the map with its border,
    // which is walled): the tile at is a wall when (cells[at] & mask) == wall.
    void Build(const uint8_t* cells, int32_t stride, int32_t rows, uint8_t mask, uint8_t wall);
    // Whether every walk from the tile at, stepping only dx across and dy
    // down (each 1 or -1) over bare ground, ends within fewer than steps
    // steps.
    bool ShortOf(int32_t at, int dx, int dy, int32_t steps) const
    {
        const uint8_t code = codes[dx == dy ? 0 : 1][static_cast<size_t>(at)];
        return LENGTHS[dx > 0 ? code & 15 : code >> 4] < steps;
    }
    // A wall opened or shut: the bounds are laid again before the next use.
    void Stale() { stale = true; }
    bool IsStale() const { return stale; }
    size_t Bytes() const { return codes[0].capacity() + codes[1].capacity(); }

private:
    // Rounded-up lengths; the last is beyond any board.
    static const int32_t LENGTHS[16];

    // Per tile, two lengths a nibble each: across and down the same way (both
    // right, both left) in codes[0], the two other ways in codes[1]; the
    // right-going one in the low nibble. A search reads one of the two.
    BoardVector<uint8_t> codes[2];
    bool stale = true;
};
