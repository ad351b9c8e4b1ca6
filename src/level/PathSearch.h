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
// The working state is two bytes per tile for what stands there, the search's
// mark and the side it was found from, one byte for the other flood's mark,
// plus the queues, all sized to the map once and reused: a search allocates
// nothing. The bytes are laid out in blocks of 64 x 64 tiles, so a
// flood's front stays within a few pages of memory whatever the map's width.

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
    struct Entry {
        int32_t x;
        int32_t y;
    };
    // What stands on a tile, as far as passability goes.
    enum Cell : uint8_t { EMPTY = 0, WALL = 1, HELD = 2 }; // HELD: ask the occupant

    void Prepare();
    uint8_t CellOf(size_t index) const;
    int32_t Block(int32_t x, int32_t y) const
    {
        return (((y >> 6) * blocksPerRow + (x >> 6)) << 12) | ((y & 63) << 6) | (x & 63);
    }

    const Level& level;
    int32_t width = 0, height = 0, blocksPerRow = 0;
    // Per tile, by block: bits 0-1 what stands there (Cell), bits 2-3 the side
    // the current search found it from (0: from its right, 1: from its left,
    // 2: from below, 3: from above), bits 4-15 the search's pass, so that the
    // marks are cleared once every 4095 searches.
    std::vector<uint16_t> tiles;
    // Marks of the flood from the destinations' side, cleared every 255 searches.
    std::vector<uint8_t> reached;
    std::vector<int32_t> queue; // by block index
    std::vector<int32_t> blockLeft, blockTop; // of each block, in tiles
    std::vector<Entry> back;
    std::vector<Coordinates> route;
    uint16_t pass = 0;
    uint8_t backPass = 0;
};
