#pragma once
// Breadth-first route search over a level's tiles for one unit. Its tables are
// flat arrays sized to the map and reused by every search (a pass counter marks
// what the current search has seen), so a search allocates nothing.
//
// Results are those of a plain breadth-first search that keeps each tile's
// first discovery, expands left, right, up, down, and tests passability as
// tiles leave the queue. Since a tile's route is fixed once it is discovered,
// the search stops as soon as every destination has been discovered.

#include "frame/Types.h"

#include <cstdint>
#include <deque>
#include <vector>

class Level;
class Object;

class PathSearch {
public:
    static constexpr int MAX_TARGETS = 8;

    explicit PathSearch(const Level& level);

    // Searches from start toward each of count destinations (all on the map).
    // Appends to path the route of the first destination, in the given order,
    // whose route is not empty; returns whether one was found. A destination
    // held by a living building is left out of its own route.
    bool Find(const Object* walker, Coordinates start, const Coordinates* targets, int count,
              std::deque<Coordinates>& path);

private:
    const Level& level;
    // A byte per tile keeps the seen marks cache-resident on large maps; they
    // are cleared once every 255 searches.
    std::vector<uint8_t> seen; // == pass: discovered by the current search
    std::vector<int32_t> from; // index of the tile whose expansion found it
    std::vector<int32_t> queue;
    std::vector<int32_t> queueX; // column of each queued tile, saving a division
    std::vector<int32_t> route;
    uint8_t pass = 0;
};
