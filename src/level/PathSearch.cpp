#include "level/PathSearch.h"

#include "level/Level.h"
#include "objects/Object.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr int32_t BLOCK = 64 * 64;
constexpr uint16_t PASSES = 4096; // the marks are cleared when the pass comes round
constexpr int FORWARD_SHARE = 4; // tiles the start's flood takes per tile of the other

// The tile a search found a tile from, by the side it recorded.
Coordinates From(Coordinates c, uint8_t side)
{
    switch (side & 3) {
    case 0: return Coordinates{c.x + 1, c.y};
    case 1: return Coordinates{c.x - 1, c.y};
    case 2: return Coordinates{c.x, c.y + 1};
    default: return Coordinates{c.x, c.y - 1};
    }
}

} // namespace

PathSearch::PathSearch(const Level& map) : level(map) {}

uint8_t PathSearch::CellOf(size_t index) const
{
    if (level.objectGrid[index])
        return HELD;
    return level.terrainUsed[index] ? WALL : EMPTY;
}

void PathSearch::CellChanged(Coordinates c)
{
    if (tiles.empty() || !level.IsCoordinatesValid(c))
        return;
    uint16_t& t = tiles[static_cast<size_t>(Block(c.x, c.y))];
    t = static_cast<uint16_t>((t & ~3u) | CellOf(level.Index(c)));
}

void PathSearch::Prepare()
{
    const int32_t w = static_cast<int32_t>(level.width), h = static_cast<int32_t>(level.height);
    if (tiles.empty() || w != width || h != height) {
        width = w;
        height = h;
        blocksPerRow = (w + 63) / 64;
        const size_t size = static_cast<size_t>(blocksPerRow) * static_cast<size_t>((h + 63) / 64) * BLOCK;
        tiles.assign(size, WALL);
        reached.assign(size, 0);
        queue.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        blockLeft.resize(size / BLOCK);
        blockTop.resize(size / BLOCK);
        for (size_t k = 0; k < blockLeft.size(); ++k) {
            blockLeft[k] = static_cast<int32_t>(k % static_cast<size_t>(blocksPerRow)) * 64;
            blockTop[k] = static_cast<int32_t>(k / static_cast<size_t>(blocksPerRow)) * 64;
        }
        back.resize(queue.size());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                tiles[static_cast<size_t>(Block(x, y))] = CellOf(level.Index(Coordinates{x, y}));
        pass = 0;
        backPass = 0;
    }
    if (++pass == PASSES) {
        for (uint16_t& t : tiles)
            t &= 3;
        pass = 1;
    }
}

bool PathSearch::Find(const Object* walker, Coordinates start, const Coordinates* targets,
                      int count, std::deque<Coordinates>& path)
{
    if (!level.IsCoordinatesValid(start) || count <= 0)
        return false;
    Prepare();
    if (count > MAX_TARGETS)
        count = MAX_TARGETS;
    // Locals, so that the byte stores below cannot make the compiler reload them.
    const int32_t w = width, h = height, rowStride = blocksPerRow * BLOCK;
    uint16_t* const tileAt = tiles.data();
    const uint8_t* const usedAt = level.terrainUsed.data();
    Object* const* const gridAt = level.objectGrid.data();
    const size_t stride = level.width;
    const int32_t perRow = blocksPerRow;
    auto blockOf = [perRow](int32_t x, int32_t y) {
        return (((y >> 6) * perRow + (x >> 6)) << 12) | ((y & 63) << 6) | (x & 63);
    };
    // Off the map, blocked, or held by another living object: not passable.
    auto passable = [=](int32_t x, int32_t y, int32_t b) {
        const uint8_t what = tileAt[b] & 3;
        if (what != HELD)
            return what == EMPTY;
        const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * stride;
        const Object* occupant = gridAt[index];
        return occupant == walker || (!usedAt[index] && occupant->life <= 0);
    };
    auto livingBuilding = [&](Coordinates c) {
        const Object* o = gridAt[level.Index(c)];
        return o && o->type == Object::BUILDING && o->life > 0;
    };
    auto passableAt = [&](Coordinates c) {
        return level.IsCoordinatesValid(c) && passable(c.x, c.y, blockOf(c.x, c.y));
    };

    // A destination is found only from a side neighbour that the search
    // expands, so one with no passable side is never found. The start tile
    // itself gives no route.
    int32_t goal[MAX_TARGETS];
    bool open[MAX_TARGETS];
    int findable = 0;
    for (int i = 0; i < count; ++i) {
        const Coordinates t = targets[i];
        goal[i] = blockOf(t.x, t.y);
        open[i] = !(t == start) && (passableAt({t.x - 1, t.y}) || passableAt({t.x + 1, t.y}) ||
                                    passableAt({t.x, t.y - 1}) || passableAt({t.x, t.y + 1}));
        findable += open[i];
    }
    const int32_t origin = blockOf(start.x, start.y);
    if (findable == 0 || !passable(start.x, start.y, origin))
        return false;

    const uint16_t mark = pass;
    int32_t* const queueAt = queue.data();
    const int32_t* const leftAt = blockLeft.data();
    const int32_t* const topAt = blockTop.data();
    tileAt[origin] = static_cast<uint16_t>(mark << 4 | (tileAt[origin] & 3));
    queueAt[0] = origin;
    size_t head = 0, tail = 1;

    // The answer is decided once the first destination, in order, that can
    // still give a route has been found: its route is fixed from then on.
    // With final set, a destination not found yet never will be.
    int answer = -1;
    auto decided = [&](bool final) {
        for (int i = 0; i < count; ++i) {
            if (!open[i])
                continue;
            const uint16_t f = tileAt[goal[i]];
            if ((f >> 4) != mark) {
                if (final)
                    continue;
                return false;
            }
            // Found straight from the start onto a living building: an empty route.
            if (!(From(targets[i], static_cast<uint8_t>(f >> 2)) == start) || !livingBuilding(targets[i])) {
                answer = i;
                return true;
            }
        }
        return true;
    };

    // The flood from the destinations' side: every passable side of a
    // findable destination, then everything passable that joins them.
    if (++backPass == 0) {
        std::fill(reached.begin(), reached.end(), 0);
        backPass = 1;
    }
    const uint8_t backMark = backPass;
    uint8_t* const reachedAt = reached.data();
    Entry* const backAt = back.data();
    size_t backHead = 0, backTail = 0;
    bool met = false;
    for (int i = 0; i < count; ++i) {
        if (!open[i])
            continue;
        const Coordinates t = targets[i];
        for (Coordinates n : {Coordinates{t.x - 1, t.y}, Coordinates{t.x + 1, t.y},
                              Coordinates{t.x, t.y - 1}, Coordinates{t.x, t.y + 1}}) {
            if (!level.IsCoordinatesValid(n))
                continue;
            const int32_t b = blockOf(n.x, n.y);
            if (reachedAt[b] == backMark || !passable(n.x, n.y, b))
                continue;
            reachedAt[b] = backMark;
            backAt[backTail++] = Entry{n.x, n.y};
            met = met || b == origin;
        }
    }

    // Left, right, up, down; a tile keeps the side that found it first.
    bool goalFound = false;
    auto visit = [&](int32_t x, int32_t y, int32_t b, uint8_t side, auto watch) {
        const uint16_t t = tileAt[b];
        if ((t >> 4) == mark)
            return;
        tileAt[b] = static_cast<uint16_t>(mark << 4 | side << 2 | (t & 3));
        for (int i = 0; i < count; ++i)
            if (goal[i] == b)
                goalFound = true;
        if (passable(x, y, b)) {
            queueAt[tail++] = b;
            if (decltype(watch)::value && reachedAt[b] == backMark)
                met = true;
        }
    };
    auto expand = [&](auto watch) {
        const int32_t b = queueAt[head++];
        const Entry c{leftAt[b >> 12] + (b & 63), topAt[b >> 12] + ((b >> 6) & 63)};
        if (c.x > 0)
            visit(c.x - 1, c.y, (c.x & 63) ? b - 1 : b - BLOCK + 63, 0, watch);
        if (c.x + 1 < w)
            visit(c.x + 1, c.y, ((c.x + 1) & 63) ? b + 1 : b + BLOCK - 63, 1, watch);
        if (c.y > 0)
            visit(c.x, c.y - 1, (c.y & 63) ? b - 64 : b - rowStride + 63 * 64, 2, watch);
        if (c.y + 1 < h)
            visit(c.x, c.y + 1, ((c.y + 1) & 63) ? b + 64 : b + rowStride - 63 * 64, 3, watch);
    };
    auto backVisit = [&](int32_t x, int32_t y, int32_t b) {
        if (reachedAt[b] == backMark)
            return;
        reachedAt[b] = backMark;
        if (!passable(x, y, b))
            return;
        backAt[backTail++] = Entry{x, y};
        if ((tileAt[b] >> 4) == mark)
            met = true;
    };

    // Both floods until they meet (a route exists) or one runs out (none
    // does). The far side takes one tile for every few of the start's: a
    // failure still costs a small multiple of the smaller side, and a long
    // route found pays little for the proof it did not need.
    bool done = false;
    int turn = 0;
    while (!met) {
        if (head == tail)
            return false;
        goalFound = false;
        expand(std::true_type{});
        if (goalFound && decided(false)) {
            done = true;
            break;
        }
        if (++turn < FORWARD_SHARE)
            continue;
        turn = 0;
        if (backHead == backTail)
            return false;
        const Entry c = backAt[backHead++];
        const int32_t b = blockOf(c.x, c.y);
        if (c.x > 0)
            backVisit(c.x - 1, c.y, (c.x & 63) ? b - 1 : b - BLOCK + 63);
        if (c.x + 1 < w)
            backVisit(c.x + 1, c.y, ((c.x + 1) & 63) ? b + 1 : b + BLOCK - 63);
        if (c.y > 0)
            backVisit(c.x, c.y - 1, (c.y & 63) ? b - 64 : b - rowStride + 63 * 64);
        if (c.y + 1 < h)
            backVisit(c.x, c.y + 1, ((c.y + 1) & 63) ? b + 64 : b + rowStride - 63 * 64);
    }
    while (!done && head < tail) {
        goalFound = false;
        expand(std::false_type{});
        if (goalFound && decided(false))
            done = true;
    }
    if (!done)
        decided(true);
    if (answer < 0)
        return false;

    Coordinates t = targets[answer];
    route.clear();
    do {
        if (!livingBuilding(t))
            route.push_back(t);
        t = From(t, static_cast<uint8_t>(tileAt[blockOf(t.x, t.y)] >> 2));
    } while (!(t == start));
    for (auto it = route.rbegin(); it != route.rend(); ++it)
        path.push_back(*it);
    return true;
}
