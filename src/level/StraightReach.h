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
    // which is walled) from cells, whose two low bits tell what stands on a
    // tile: the tile is a wall when they are wall.
    void Build(const uint8_t* cells, int32_t stride, int32_t rows, uint8_t wall);
    // What stands on the tile at changed to standing (its two low bits).
    void Standing(int32_t at, uint8_t standing)
    {
        for (BoardVector<uint8_t>& c : codes) {
            uint8_t& v = c[static_cast<size_t>(at)];
            v = static_cast<uint8_t>((v & LENGTH_BITS) | (standing << STANDING_SHIFT));
        }
    }
    // The bytes a search from its start dx across and dy down (each 1 or -1)
    // reads, for its run from the start and for the one back from its end.
    const uint8_t* Bytes(int dx, int dy) const { return codes[dx == dy ? 0 : 1].data(); }
    // What stands on a tile, from its byte.
    static uint8_t StandingOf(uint8_t byte) { return static_cast<uint8_t>(byte >> STANDING_SHIFT); }
    // Whether every walk from a tile, stepping only dx across (and the
    // vertical way of its byte) over bare ground, ends within fewer than
    // steps steps.
    static bool ShortOf(uint8_t byte, int dx, int32_t steps)
    {
        return LENGTHS[(dx > 0 ? byte : byte >> 3) & 7] < steps;
    }
    // A wall opened or shut: the bounds are laid again before the next use.
    void Stale() { stale = true; }
    bool IsStale() const { return stale; }
    size_t Bytes() const { return codes[0].capacity() + codes[1].capacity(); }

private:
    static constexpr uint8_t LENGTH_BITS = 63;
    static constexpr int STANDING_SHIFT = 6;
    // Rounded-up lengths; the last is beyond any board.
    static const int32_t LENGTHS[8];

    // Per tile, two lengths of three bits each, then what stands there:
    // across and down the same way (both right, both left) in codes[0], the
    // two other ways in codes[1]; the right-going one in the low bits.
    BoardVector<uint8_t> codes[2];
    bool stale = true;
};
