#pragma once
// Routes the search found, kept per walker, so that a hunter whose tile and
// target's tile stay the same for many frames does not search again in each.
//
// A kept route is the answer again exactly when no route shorter, nor one as
// short that comes first, can have appeared, and the route itself is still
// open. Take a route P on the board as it is now that was not one before:
// some tile of it (neither end) was shut then and is open now. Call the
// tiles a search looked round (all four sides read) its inner tiles. Of the
// old board the search knew:
// - floods that met with a route of L = a + b steps: their layers up to the
//   last were whole, so every passable tile outside the start's flood lay at
//   least a steps from the start, and one outside both at least b + 1 from
//   the destination; the tiles that are not inner lie in the last layer or
//   two of a flood (a - 1 or more from the start, b from the destination);
// - the guided search, once it has also taken every tile whose steps to
//   where it began plus the crow's way to the other end make L (Settle):
//   every passable tile for which they make L or less was taken, and every
//   tile taken is inner (but the one it stopped at, next to the other end,
//   whose sides lead no shorter).
// If no tile that opened lies next to an inner tile, then for the floods
// the first such tile on P is at least a steps from the start and the last
// at least b + 1 from the destination, both on the old board (the stretches
// before the first and after the last were open then), so P has more than L
// steps. For the guided search, the tile after the last such tile on P (or
// before the first, on the side the search began from) was not taken, so
// from there to that end is at least L + 2 less its crow's way to the other
// end, and P has at least L + 2 steps. Either way every route of length L
// now was one then, and the kept route, still open, was the first of them
// then: it is the first now.
//
// So a route keeps the tiles next to the inner tiles that were shut: held
// tiles, read again as they are now (a unit left, died, or is the
// walker), and walls, which open only through a cell write that the search
// counts. The route's own tiles are read again too: a tile that shut (a unit
// stepped there, remains came back to life) ends it. A check costs the
// route's length and the held tiles around the search, not the search.

#include "frame/Types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class Object;
class PathSearch;

class KeptRoutes {
public:
    // Forgets every route: the board was laid anew, of tiles tiles.
    void Reset(size_t tiles);
    // A wall tile opened (a cell that was blocked terrain now holds
    // something or nothing).
    void WallOpened() { ++wallsOpened; }
    // When walker's kept route from start to goal (tile indexes of the
    // search, goal a living building or not) is still the first shortest,
    // appends it to path and returns its length; otherwise returns -1.
    int32_t Reuse(const PathSearch& search, const Object* walker, int32_t start, int32_t goal,
                  bool building, std::deque<Coordinates>& path);
    // Whether the route of the given length the search found for the last
    // Reuse is worth keeping: a short one (a hunt, most often), or the
    // walker searched the same way the time before. A long route is most
    // often an order, searched once, and keeping costs a little.
    bool Wanted(int32_t length) const { return wanted || length <= SHORT; }
    static constexpr int32_t SHORT = 1024;
    // The search met these tiles, held and shut for the walker, round the
    // tiles it looked round.
    void Noted(const std::vector<int32_t>& tiles) { near.insert(near.end(), tiles.begin(), tiles.end()); }
    // It found the route of the given length, appended to path from first
    // on: kept with the tiles next to what it reached.
    void Keep(const PathSearch& search, const Object* walker, int32_t start, int32_t goal,
              bool building, int32_t length, const std::deque<Coordinates>& path, size_t first);

    size_t Bytes() const;
    size_t Size() const { return kept.size(); }
    // Routes answered, kept, and ended by a change on the board.
    struct Counts {
        uint64_t reused = 0, kept = 0, ended = 0;
    };
    const Counts& Done() const { return counts; }

private:
    struct Route {
        const Object* walker = nullptr;
        int32_t start = 0, goal = 0, length = -1; // -1: only the last search's ends
        bool building = false;
        uint64_t walls = 0;             // walls opened before it was found
        std::vector<Coordinates> tiles; // as appended to the path
        std::vector<int32_t> open;      // the tiles it steps on, but the destination
        std::vector<int32_t> shut;      // held tiles next to the floods, shut for the walker
    };

    // walker's route, made empty if it has none.
    Route& Of(const Object* walker);
    void Forget(Route& r);
    void ForgetAll();

    // An open table of the walkers, at most half full, each with the index
    // of its route: one line read for most lookups.
    struct Slot {
        const Object* walker;
        uint32_t route;
    };
    std::vector<Slot> slots;
    int shift = 64; // 64 less the table's size in bits
    std::vector<Route> kept;
    uint64_t wallsOpened = 0;
    size_t tileCount = 0; // what the routes hold, for Bytes
    size_t budget = 0;    // ... and the most they may hold
    bool wanted = false;
    std::vector<int32_t> near; // the shut tiles next to what the search reached
    Counts counts;
};
