#include "level/PathSearch.h"

#include "level/Level.h"
#include "objects/Object.h"

#include <algorithm>

namespace {

constexpr int FORWARD_SHARE = 4; // tiles the start's flood takes per tile of the other

} // namespace

PathSearch::PathSearch(const Level& map) : level(map) {}

uint8_t PathSearch::CellOf(size_t index) const
{
    if (level.objectGrid[index])
        return HELD;
    return level.terrainUsed[index] ? WALL : 0;
}

void PathSearch::CellChanged(Coordinates c)
{
    if (cells.empty() || !level.IsCoordinatesValid(c))
        return;
    uint8_t& t = cells[static_cast<size_t>(At(c.x, c.y))];
    t = static_cast<uint8_t>((t & ~WHAT) | CellOf(level.Index(c)));
}

void PathSearch::Prepare()
{
    const int32_t w = static_cast<int32_t>(level.width), h = static_cast<int32_t>(level.height);
    if (!cells.empty() && w == width && h == height)
        return;
    width = w;
    height = h;
    stride = w + 2;
    cells.assign(static_cast<size_t>(stride) * static_cast<size_t>(h + 2), WALL);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            cells[static_cast<size_t>(At(x, y))] = CellOf(level.Index(Coordinates{x, y}));
    // Each tile is queued at most once; expand writes one slot past the last.
    queue.resize(static_cast<size_t>(w) * static_cast<size_t>(h) + 1);
    backQueue.resize(queue.size());
    queued = backQueued = 0;
}

bool PathSearch::Find(const Object* walker, Coordinates start, const Coordinates* targets,
                      int count, std::deque<Coordinates>& path)
{
    if (!level.IsCoordinatesValid(start) || count <= 0)
        return false;
    Prepare();
    count = std::min(count, MAX_TARGETS);
    const int answer = Flood(walker, start, targets, count);
    if (answer >= 0) {
        const int32_t origin = At(start.x, start.y);
        route.clear();
        for (int32_t t = At(targets[answer].x, targets[answer].y); t != origin; t = Parent(t)) {
            const Coordinates c = TileOf(t);
            const Object* o = level.objectGrid[level.Index(c)];
            if (!(o && o->type == Object::BUILDING && o->life > 0))
                route.push_back(c);
        }
        for (auto it = route.rbegin(); it != route.rend(); ++it)
            path.push_back(*it);
    }
    Clear(targets, count);
    return answer >= 0;
}

void PathSearch::Clear(const Coordinates* targets, int count)
{
    uint8_t* const cellAt = cells.data();
    if (queued + backQueued > cells.size() / 8) {
        for (uint8_t& c : cells)
            c &= WHAT;
    } else {
        for (size_t k = 0; k < queued; ++k)
            cellAt[queue[k]] &= WHAT;
        for (size_t k = 0; k < backQueued; ++k)
            cellAt[backQueue[k]] &= WHAT;
        for (int i = 0; i < count; ++i)
            cellAt[At(targets[i].x, targets[i].y)] &= WHAT;
    }
    queued = backQueued = 0;
}

int PathSearch::Flood(const Object* walker, Coordinates start, const Coordinates* targets,
                      int count)
{
    // Locals, so that the byte stores below cannot make the compiler reload them.
    uint8_t* const cellAt = cells.data();
    const uint8_t* const usedAt = level.terrainUsed.data();
    Object* const* const gridAt = level.objectGrid.data();
    const int32_t rowStride = stride, mapWidth = width;
    const int32_t step[4] = {-1, 1, -rowStride, rowStride}; // left, right, up, down
    // A held tile is passable when it holds the walker itself, or remains on
    // ground that is not blocked.
    auto heldPassable = [=](int32_t at) {
        const int32_t y = at / rowStride - 1;
        const size_t index = static_cast<size_t>(at - (y + 1) * rowStride - 1) +
                             static_cast<size_t>(y) * static_cast<size_t>(mapWidth);
        const Object* occupant = gridAt[index];
        return occupant == walker || (!usedAt[index] && occupant->life <= 0);
    };
    auto passable = [=](int32_t at) {
        const uint8_t what = cellAt[at] & WHAT;
        return what == HELD ? heldPassable(at) : what == 0;
    };
    auto livingBuilding = [&](int32_t at) {
        const Object* o = gridAt[level.Index(TileOf(at))];
        return o && o->type == Object::BUILDING && o->life > 0;
    };

    // A destination is found only from a side neighbour that the search
    // expands, so one with no passable side is never found. The start tile
    // itself gives no route.
    const int32_t origin = At(start.x, start.y);
    int32_t goal[MAX_TARGETS];
    bool open[MAX_TARGETS];
    int findable = 0;
    for (int i = 0; i < count; ++i) {
        const int32_t g = At(targets[i].x, targets[i].y);
        goal[i] = g;
        open[i] = g != origin && (passable(g - 1) || passable(g + 1) || passable(g - rowStride) ||
                                  passable(g + rowStride));
        findable += open[i];
    }
    if (findable == 0 || !passable(origin))
        return -1;
    for (int i = 0; i < count; ++i)
        if (open[i])
            cellAt[goal[i]] |= GOAL;

    int32_t* const queueAt = queue.data();
    int32_t* const backAt = backQueue.data();
    size_t head = 0, tail = 0, backHead = 0, backTail = 0;
    // Whatever is queued gets cleared by Clear, even when we return early.
    struct Counts {
        PathSearch& search;
        const size_t& tail;
        const size_t& backTail;
        ~Counts()
        {
            search.queued = tail;
            search.backQueued = backTail;
        }
    } counts{*this, tail, backTail};
    cellAt[origin] |= SEEN;
    queueAt[tail++] = origin;

    // The answer is decided once the first destination, in order, that can
    // still give a route has been found: its route is fixed from then on.
    // With final set, a destination not found yet never will be.
    int answer = -1;
    auto decided = [&](bool final) {
        for (int i = 0; i < count; ++i) {
            if (!open[i])
                continue;
            if (!(cellAt[goal[i]] & SEEN)) {
                if (final)
                    continue;
                return false;
            }
            // Found straight from the start onto a living building: an empty route.
            if (Parent(goal[i]) != origin || !livingBuilding(goal[i])) {
                answer = i;
                return true;
            }
        }
        return true;
    };

    // The flood from the destinations' side: every passable side of a
    // findable destination, then everything passable that joins them. It
    // marks only passable tiles.
    bool met = false;
    auto backVisit = [&](int32_t at) {
        const uint8_t v = cellAt[at];
        if ((v & REACHED) || (v & WHAT) == WALL || ((v & WHAT) == HELD && !heldPassable(at)))
            return;
        cellAt[at] = static_cast<uint8_t>(v | REACHED);
        backAt[backTail++] = at;
        if (v & SEEN)
            met = true;
    };
    for (int i = 0; i < count; ++i)
        if (open[i])
            for (int32_t s : step)
                backVisit(goal[i] + s);

    // The start's flood. Input: the queue from head to tail; each tile taken
    // gives its neighbours left, right, up, down, and a neighbour not found
    // before is marked found from that side (whether passable or not, but only
    // a destination among the impassable ones needs it) and, when passable,
    // queued. With watch set, a queued tile that the other flood has reached
    // means the two have met. goalFound says a destination was just found.
    bool goalFound = false;
    auto slowVisit = [&](int32_t n, uint8_t v, int side, bool watch) {
        const bool go = (v & WHAT) == HELD ? heldPassable(n) : (v & WHAT) == 0;
        if (v & GOAL)
            goalFound = true;
        else if (!go)
            return; // impassable and no destination: leave it unmarked
        cellAt[n] = static_cast<uint8_t>(v | SEEN | side << SIDE_SHIFT);
        if (go) {
            queueAt[tail++] = n;
            met = met || (watch && (v & REACHED));
        }
    };
    // Empty ground not found yet, the common case, is taken without a branch
    // on the byte: the store and the queue slot are written either way.
    auto expand = [&](auto watch) {
        const int32_t at = queueAt[head++];
        uint8_t reachedAny = 0;
        for (int side = 0; side < 4; ++side) {
            const int32_t n = at + step[side];
            const uint8_t v = cellAt[n];
            const bool fresh = (v & (SEEN | WHAT | GOAL)) == 0;
            cellAt[n] = static_cast<uint8_t>(v | (fresh ? SEEN | side << SIDE_SHIFT : 0));
            queueAt[tail] = n;
            tail += fresh;
            if (decltype(watch)::value)
                reachedAny |= static_cast<uint8_t>(fresh ? v : 0);
            if (!fresh && !(v & SEEN) && (v & (HELD | GOAL)))
                slowVisit(n, v, side, decltype(watch)::value); // held, or a destination
        }
        if (decltype(watch)::value && (reachedAny & REACHED))
            met = true;
    };

    // Both floods until they meet (a route exists) or one runs out (none
    // does). The far side takes one tile for every few of the start's: a
    // failure still costs a small multiple of the smaller side, and a long
    // route found pays little for the proof it did not need.
    int turn = 0;
    while (!met) {
        if (head == tail)
            return -1;
        goalFound = false;
        expand(std::true_type{});
        if (goalFound && decided(false))
            return answer;
        if (++turn < FORWARD_SHARE)
            continue;
        turn = 0;
        if (backHead == backTail)
            return -1;
        const int32_t at = backAt[backHead++];
        for (int32_t s : step)
            backVisit(at + s);
    }
    while (head < tail) {
        goalFound = false;
        expand(std::false_type{});
        if (goalFound && decided(false))
            return answer;
    }
    decided(true);
    return answer;
}
