#pragma once
// Failed searches kept as proofs, so that units hunting targets they cannot
// reach do not flood the same regions again in every frame.
//
// A failed search leaves two floods, and the one that ran dry is a region
// closed on every side: each tile next to it is impassable for the walker.
// While it stays closed, no walker crosses its edge but where its own tiles
// make a way, so a walker in it cannot reach a destination outside it, nor
// one outside it a destination whose passable sides all lie in it. One
// region serves every walker and every destination it separates, which is
// most often many: in a maze one pair of units can cut off a whole branch.
// A region is a bitmap over its box, one bit per tile, with the list of held
// tiles in it and around it (where walkers' own tiles can make a way).
//
// It is checked, not trusted. The level's writes of cells inside a region's
// box are logged, and before a region is used the tiles written since it was
// last checked are read again with the passability they have now: a tile of
// the region may have shut (the region only shrinks, and stays closed), a
// tile away from it does not matter, and a tile next to it that has opened
// joins the region with all it leads to when that is little and ends there,
// or else ends the region. An ended region is dropped and the search runs as
// before, so the results are those of the plain search. Passability also
// reads the occupant's life, but what opens a tile (a death, a unit leaving)
// always writes its cell; only a revival shuts one unwritten, and a tile
// that shuts never ends a region.
//
// Writes are logged per block of 32 x 32 tiles, and only in blocks that a
// region's box covers: a check reads what was written near the region, and
// a board with no regions pays one test per write.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Object;
class PathSearch;

class SearchMemory {
public:
    // Forgets every region: the board was laid anew, stride x rows tiles with
    // its border.
    void Reset(int32_t stride, int32_t rows);
    // The level wrote the tile at (x, y), index at, all with the border.
    void Touched(int32_t x, int32_t y, int32_t at);
    // Whether a region proves that walker cannot reach goal from start (a
    // tile it can stand on) on the board as it is now.
    bool Unreachable(const PathSearch& search, const Object* walker, int32_t start, int32_t goal);
    // A search from start toward goal failed, leaving closed the region of
    // count tiles around the start (or else around the destination).
    void Failed(const PathSearch& search, const Object* walker, int32_t start, int32_t goal,
                const int32_t* region, size_t count, bool startSide);
    // Whether a search of walker toward goal was handed to the floods before
    // (a hint only: every way of the search gives the same route).
    bool FloodsBefore(const Object* walker, int32_t goal) const
    {
        return flooded.count(Key{walker, goal}) != 0;
    }
    void Flooded(const Object* walker, int32_t goal);

    size_t Bytes() const;
    size_t Regions() const { return regions.size(); }
    // What the regions did so far: failures they answered (for the walker
    // whose search made them, and for others), openings they took in,
    // regions that ended, and trims of the logs.
    struct Counts {
        uint64_t own = 0, shared = 0, grown = 0, ended = 0, trims = 0;
    };
    const Counts& Done() const { return counts; }

private:
    struct Region {
        const Object* walker = nullptr; // for whom it is closed
        int32_t goal = 0;               // the failure that made it
        int32_t left = 0, top = 0, columns = 0, rows = 0; // its box, a tile of margin around
        std::vector<uint64_t> bits;
        std::vector<int32_t> held; // every held tile in it or next to it, and some more
        size_t heldChecked = 0;    // held has no repeats up to here
        uint64_t seen = 0;         // the last write read
        uint64_t used = 0;
    };
    struct Written {
        int32_t at;
        uint64_t write;
    };
    struct Block {
        std::vector<Written> log; // in the order written
        uint64_t lost = 0;        // writes up to this one are no longer in the log
        uint32_t watchers = 0;    // regions whose box covers the block
    };
    struct Key {
        const Object* walker;
        int32_t goal;
        bool operator==(const Key& o) const { return walker == o.walker && goal == o.goal; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return std::hash<const void*>()(k.walker) * 31u + static_cast<size_t>(k.goal);
        }
    };

    // The row of a tile, by a multiplication.
    int32_t Row(int32_t at) const { return static_cast<int32_t>((static_cast<uint64_t>(at) * magic) >> 40); }
    bool Has(const Region& r, int32_t at) const;
    void Set(Region& r, int32_t at);
    // Passable for walker, the common cases without a call.
    bool Open(const PathSearch& search, const Object* walker, int32_t at) const;
    // In r's region and passable for walker now.
    bool Live(const Region& r, const PathSearch& search, const Object* walker, int32_t at) const;
    bool Held(const PathSearch& search, int32_t at) const;
    // Makes r the region of tiles around inside, with outside neither in it
    // nor next to it; false if it is not closed.
    bool Build(Region& r, const PathSearch& search, const int32_t* tiles, size_t count, int32_t inside,
               int32_t outside);
    // Reads the writes since r was last checked; false when the region ended.
    bool Catch(Region& r, const PathSearch& search);
    // The tile at, in r's live region or next to it, has opened: joins it
    // with all it leads to, or false when that is much.
    bool Grow(Region& r, const PathSearch& search, int32_t at);
    // Makes room around r's region, keeping its tiles.
    void Widen(Region& r);
    // Whether r separates walker at start from goal.
    bool Separates(const Region& r, const PathSearch& search, const Object* walker, int32_t start,
                   int32_t goal);
    void Watch(const Region& r, int change);
    // Keeps the logs within a byte per tile of the board.
    void Trim();
    void Drop(size_t index);

    int32_t stride = 0, boardRows = 0, blockColumns = 0, blockRows = 0; // stride 0: nothing kept
    uint64_t magic = 0; // 2^40 / stride, rounded up
    size_t tiles = 0;
    std::vector<Block> blocks;
    std::vector<Region> regions;
    std::unordered_map<Key, size_t, KeyHash> byKey;
    std::unordered_set<Key, KeyHash> flooded;
    uint64_t writes = 0; // writes logged so far
    size_t logged = 0;   // entries in the blocks' logs
    size_t words = 0;    // the regions' bitmaps, in 64-bit words
    uint64_t clock = 0;
    std::vector<int32_t> grown, columnOf, mine; // scratch
    Counts counts;
};
