#pragma once
// Breadth-first route search over a level's tiles for one unit.
//
// Results are those of a plain breadth-first search that keeps each tile's
// first discovery, expands left, right, up, down, and tests passability as
// tiles leave the queue. Since a tile's route is fixed once it is discovered,
// the search stops as soon as the answer is decided.
//
// A search that fails costs what the smaller side of the separation costs: a
// second flood from the free sides of the destinations runs alongside, and
// when it runs out without meeting the start's flood there is no route; a
// destination walled in on its four sides is given up at once. Either way a
// failure is proven, never guessed, so the routes are those of the plain form.
//
// The working state is one byte per tile, in rows with a border of blocked
// tiles around the map so that a neighbour needs no bounds test: what stands
// there, kept up to date by the level, and the search's own bits (found, the
// side it was found from, destination, reached by the other flood). A search
// clears its bits behind it, so the bytes hold only what stands there between
// searches; with the queues they are sized to the map once and reused: a
// search allocates nothing. A 1024 x 1024 map takes 1 MB of bytes, so a
// flood's front stays in cache.

#include "frame/Types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class Level;
class Object;

class PathSearch {
public:
    static constexpr int MAX_TARGETS = 8;

    explicit PathSearch(const Level& map);

    // Searches from start toward each of count destinations (all on the map).
    // Appends to path the route of the first destination, in the given order,
    // whose route is not empty; returns whether one was found. A destination
    // held by a living building is left out of its own route.
    bool Find(const Object* walker, Coordinates start, const Coordinates* targets, int count,
              std::deque<Coordinates>& path);

    // The level has written the occupant or the blocked flag of tile c.
    void CellChanged(Coordinates c);

private:
    // Bits of a tile's byte. Bits 0-1 say what stands there; the others belong
    // to the search in progress.
    enum Bits : uint8_t {
        WALL = 1,       // blocked terrain, or the border around the map
        HELD = 2,       // held by an object: ask the occupant
        WHAT = 3,       // EMPTY (0), WALL or HELD
        SEEN = 4,       // found by the start's flood
        SIDE_SHIFT = 3, // bits 3-4: the side it was found from, see Parent
        GOAL = 32,      // a destination of this search
        REACHED = 64,   // reached by the flood from the destinations' side
    };

    void Prepare();
    uint8_t CellOf(size_t index) const;
    int32_t At(int32_t x, int32_t y) const { return (y + 1) * stride + x + 1; }
    Coordinates TileOf(int32_t at) const { return Coordinates{at % stride - 1, at / stride - 1}; }
    // The tile a tile was found from, by the side it recorded (0: from its
    // right, 1: from its left, 2: from below, 3: from above).
    int32_t Parent(int32_t at) const
    {
        const int32_t side = (cells[static_cast<size_t>(at)] >> SIDE_SHIFT) & 3;
        return at + (side == 0 ? 1 : side == 1 ? -1 : side == 2 ? stride : -stride);
    }
    int Flood(const Object* walker, Coordinates start, const Coordinates* targets, int count);
    void Clear(const Coordinates* targets, int count);

    const Level& level;
    int32_t width = 0, height = 0, stride = 0;
    std::vector<uint8_t> cells;        // (width + 2) x (height + 2), by row
    std::vector<int32_t> queue;        // the start's flood, by byte index
    std::vector<int32_t> backQueue;    // the flood from the destinations' side
    size_t queued = 0, backQueued = 0; // what the last search wrote, for Clear
    std::vector<Coordinates> route;
};
