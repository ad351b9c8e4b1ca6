#pragma once
// Route search over a level's tiles for one unit.
//
// Results are those of a plain breadth-first search that keeps each tile's
// first discovery, expands left, right, up, down, and tests passability as
// tiles leave the queue. Such a search gives a tile the route whose moves,
// read as a word over left < right < up < down, come first among its
// shortest routes: whatever a tile's route, the tile it was found from is the
// one found first among its neighbours one step nearer, and tiles one step
// from the start are found in the order of their own routes. So a search may
// find the distance any way it likes and then read that route off directly.
// Four ways are used, each where the one before cannot finish:
//
// - Corridor: from a start with one way on, the route has no choice until
//   the first fork, so that stretch is walked without marks.
// - Straight: when some route is as long as the crow's way, the first one
//   steps across whenever it still can. A depth-first run from each end
//   finds it; a run that steps onto the other's stack has the route, and one
//   that runs dry proves there is none that short. A run never enters a tile
//   whose longest straight walk over bare ground ends short of the other end
//   (StraightReach, laid once for a board): the dead ends behind walls,
//   which otherwise make most of its steps on large boards.
// - Guided: a best-first search from the destination back to the start
//   (from the start, when its straight run was the one to run dry: the side
//   boxed in is the cheap one to search), guided by the distance as the crow
//   walks (never more than the real one, and off by at most one between
//   neighbours), stops at the first neighbour of the other end it takes.
//   On open ground it runs straight there instead of flooding everything
//   nearer, and every tile it takes knows its own distance to where it
//   began. The route is then walked from the start, trying the moves in
//   their order and keeping to tiles that a shortest route can pass: a tile
//   the first search took says so at once, and any other only where the
//   stretch between it and the end that search did not begin from is the
//   crow's way. A tile that leads
//   nowhere is marked and never tried again, so the walk costs at most what
//   it can step on.
// - Flood: once the guided search has proven the route half as long again
//   as the crow's way (a maze, a winding corridor, a long way round), the
//   guide no longer saves anything, and two breadth-first floods, one from
//   each end, take it over, each step widening the smaller. They meet after
//   a layer a from the start and b from the destination: the route is the
//   chain of first discoveries back from the first tile of the start's flood
//   (in its own order, which is that of the routes) that the other flood has,
//   then steps each onto the first neighbour one layer nearer the destination.
//
// A search that fails costs what the smaller side of the separation costs:
// the guided search has a flood from the start run alongside it, the floods
// stop when either runs dry; a destination walled in on its four sides is
// given up at once. Either way a failure is proven, never guessed, so the
// routes are those of the plain form. A failure proven once is kept while
// the region it closed stays closed (SearchMemory), for every walker it
// separates. A route the guided search or the floods found is kept for its
// walker, start and destination while nothing next to what the search
// reached opened and the route stays open (KeptRoutes): then it is still the
// first of the shortest, and it answers before the straight runs.
//
// The working state is one byte per tile, in rows with a border of blocked
// tiles around the map so that a neighbour needs no bounds test: what stands
// there, kept up to date by the level, and the search's own bits, among them
// a tile's step count modulo 5 (guided) or 3 (flood): the counts compared are
// always those of neighbours, or of two tiles with a common neighbour, so the
// remainder tells them apart. A search clears its bits behind it, so between
// searches the bytes hold only what stands there. The straight runs' bounds
// take two bytes a tile more. Everything else a search
// holds (its waiting tiles and its floods) grows with what it reaches and is
// kept for the next.

#include "frame/Types.h"
#include "level/BoardAllocator.h"
#include "level/KeptRoutes.h"
#include "level/SearchMemory.h"
#include "level/StraightReach.h"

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
    // Forgets the routes and the failures it keeps, so that the next search
    // is searched, not answered from them (for a benchmark that times one).
    void Forget();

    // What the search's state holds, in bytes.
    size_t Bytes() const;
    const SearchMemory& Memory() const { return memory; }
    const KeptRoutes& Routes() const { return routes; }
    // How many routes the straight runs have given (their cost is the
    // only thing they change, so this is how a test sees them work).
    uint64_t StraightRoutes() const { return straightRoutes; }

private:
    friend class SearchMemory; // reads the bytes and asks Passable
    friend class KeptRoutes;   // ... and the floods' tiles

    // Bits of a tile's byte. Bits 0-1 (STANDING) are the level's: what stands
    // there, kept by CellChanged. Bits 2-7 are the search's, and each of its
    // three ways (straight runs, guided, floods) gives them its own meaning,
    // hence the names with equal values: Find clears every tile a way marked
    // before it tries the next, so no way ever reads another's bits.
    enum Bits : uint8_t {
        WALL = 1,     // blocked terrain, or the border around the map
        HELD = 2,     // held by an object: only the occupant tells whether it is passable
        STANDING = 3, // the level's bits: EMPTY (0), WALL or HELD
        // Guided.
        COUNT = 28,    // 0: not seen; else 4 x (1 + step count modulo 5)
        CLOSED = 32,   // the count is the tile's distance to the destination
        DEAD = 64,     // the route walk found no way on from here
        REACHED = 128, // reached by the flood from the start
        // Straight runs.
        FORTH_DEAD = 4, // the run from the start found no way on from here
        BACK_DEAD = 8,  // ... nor the run from the destination
        // Floods.
        FROM_START = 4, // found by the flood from the start
        FROM_GOAL = 8,  // found by the flood from the destination
        // Two bits beside the flood's mark: from the start, the move (0-3:
        // left, right, up, down) that found the tile, so the route can be read
        // back; from the destination, its layer modulo 3, so a step onto the
        // next layer nearer is told from one sideways or back.
        LINK = 48,
    };
    static constexpr int COUNT_SHIFT = 2, LINK_SHIFT = 4;
    // What Distance gives when it hands the search over to the floods.
    static constexpr int32_t FLOOD = -2;

    // A tile waiting in the first search, and its column.
    struct Entry {
        int32_t at, x;
    };

    void Prepare();
    // Whether a tile the guided search counted (byte v) is reached again by
    // fewer steps with the count next: its count less next, modulo 5, is 1
    // or 2 then, and 0, 3 or 4 when it is no fewer.
    static bool FewerSteps(uint8_t v, int32_t next)
    {
        int32_t ahead = ((v & COUNT) >> COUNT_SHIFT) - next;
        if (ahead < 0)
            ahead += 5;
        return ahead == 1 || ahead == 2;
    }
    uint8_t CellOf(size_t index) const;
    int32_t At(int32_t x, int32_t y) const { return (y + 1) * stride + x + 1; }
    Coordinates TileOf(int32_t at) const { return Coordinates{at % stride - 1, at / stride - 1}; }
    bool Passable(const Object* walker, int32_t at) const;
    bool LivingBuilding(int32_t at) const;
    // From a start with one way on, walks the corridor it lies in, appending
    // each tile to path, to the first tile with two ways on (left in at) or
    // next to goal (then arrived, and goal appended when withGoal). Returns
    // the tiles walked, or -1 when the way ends first: there is no route.
    int32_t Corridor(const Object* walker, Coordinates goal, bool withGoal,
                     std::deque<Coordinates>& path, Coordinates& at, bool& arrived);
    // When a route exists that only ever steps toward goal, appends the first
    // of them to path (leaving out goal itself unless withGoal) and returns
    // its length; otherwise returns -1, and sets boxedIn when the run from
    // the start was the first to find no way on.
    int32_t Straight(const Object* walker, Coordinates start, Coordinates goal, bool withGoal,
                     std::deque<Coordinates>& path, bool& boxedIn);
    // The length of the shortest route from start to goal, -1 when there is
    // none, or FLOOD when the floods are to find it. Leaves each tile it took
    // with its distance to goal, or from start when outward (it then runs
    // from there).
    int32_t Distance(const Object* walker, Coordinates start, Coordinates goal, bool outward);
    // The length of the shortest route from start to goal, or -1 when there is
    // none; when there is one, appends it to path, leaving out goal itself
    // unless withGoal.
    int32_t Flood(const Object* walker, Coordinates start, Coordinates goal, bool withGoal,
                  std::deque<Coordinates>& path);
    // Appends to path the first of the shortest routes of the given length,
    // leaving out goal itself unless withGoal; outward tells which way
    // Distance ran.
    void Walk(const Object* walker, Coordinates start, Coordinates goal, int32_t length,
              bool withGoal, std::deque<Coordinates>& path, bool outward);
    // After a route was found and walked, takes every tile Distance left
    // waiting at the route's length, so that each tile it did not take lies
    // further from the two ends together.
    void Settle(const Object* walker, Coordinates start, Coordinates goal, bool outward);
    void Clear();

    const Level& level;
    int32_t width = 0, height = 0, stride = 0;
    BoardVector<uint8_t> cells;     // (width + 2) x (height + 2), by row
    std::vector<Entry> now, later;  // the guided search's waiting tiles
    Entry lastTaken{0, 0};          // ... and the one it stopped at
    std::vector<int32_t> touched;   // tiles given search bits, for Clear
    std::vector<int32_t> backQueue; // the guided search's flood from the start
    std::vector<int32_t> fromStart, fromGoal; // the floods, layer after layer
    size_t startFlooded = 0, goalFlooded = 0; // ... and how many tiles each holds
    // Held tiles, shut for the walker, that the guided search or the floods
    // met round the tiles they looked round.
    std::vector<int32_t> shutNear;
    bool startRanDry = false; // whether a failed search left the start's side closed, or the other
    struct Trail {
        int32_t at, x, y, side;
    };
    std::vector<Trail> trail; // the route walk's tiles so far, each with its next move
    // A straight run's tile: its steps across from the run's end x 4, plus
    // the next move to try (0-2; the steps down follow from its place).
    struct Run {
        int32_t at;
        uint32_t state;
    };
    std::vector<Run> forth, back; // the straight runs' tiles so far
    std::vector<uint8_t> forthDead, backDead; // ... and where each found a dead end, by steps from its end
    SearchMemory memory;            // failures proven, while they hold
    KeptRoutes routes;              // the floods' routes, while they hold
    StraightReach reach;            // how far straight runs can get over bare ground
    uint64_t straightRoutes = 0;
};
