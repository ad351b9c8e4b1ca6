#include "level/PathSearch.h"

#include "level/Level.h"
#include "objects/Object.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int FORWARD_SHARE = 4; // tiles the first search takes per tile of the other
constexpr int DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1}; // left, right, up, down

} // namespace

PathSearch::PathSearch(const Level& map) : level(map) {}

size_t PathSearch::Bytes() const
{
    return cells.capacity() + steps.capacity() * sizeof(int32_t) +
           (now.capacity() + later.capacity()) * sizeof(Entry) +
           (touched.capacity() + backQueue.capacity()) * sizeof(int32_t) + trail.capacity() * sizeof(Trail);
}

uint8_t PathSearch::CellOf(size_t index) const
{
    if (level.ObjectGrid()[index])
        return HELD;
    return level.TerrainUsed()[index] ? WALL : 0;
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
    steps.assign(cells.size(), 0);
    backQueue.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    touched.clear();
    backQueued = 0;
}

// A held tile is passable when it holds the walker itself, or remains on
// ground that is not blocked.
bool PathSearch::Passable(const Object* walker, int32_t at) const
{
    const uint8_t what = cells[static_cast<size_t>(at)] & WHAT;
    if (what != HELD)
        return what == 0;
    const size_t index = level.Index(TileOf(at));
    const Object* occupant = level.ObjectGrid()[index];
    return occupant == walker || (!level.TerrainUsed()[index] && occupant->life <= 0);
}

bool PathSearch::LivingBuilding(int32_t at) const
{
    const Object* o = level.ObjectGrid()[level.Index(TileOf(at))];
    return o && o->type == Object::BUILDING && o->life > 0;
}

bool PathSearch::Find(const Object* walker, Coordinates start, const Coordinates* targets,
                      int count, std::deque<Coordinates>& path)
{
    if (!level.IsCoordinatesValid(start) || count <= 0)
        return false;
    Prepare();
    count = std::min(count, MAX_TARGETS);
    const int32_t origin = At(start.x, start.y);
    if (!Passable(walker, origin))
        return false;
    for (int i = 0; i < count; ++i) {
        // A destination is found only from a side neighbour that the search
        // expands, so one with no passable side is never found. The start
        // tile itself gives no route.
        const int32_t goal = At(targets[i].x, targets[i].y);
        if (goal == origin || !(Passable(walker, goal - 1) || Passable(walker, goal + 1) ||
                                Passable(walker, goal - stride) || Passable(walker, goal + stride)))
            continue;
        const int32_t length = Distance(walker, start, targets[i]);
        const bool building = LivingBuilding(goal);
        // Found straight from the start onto a living building: an empty route.
        if (length > 0 && !(length == 1 && building)) {
            Walk(walker, start, targets[i], length, !building, path);
            Clear();
            return true;
        }
        Clear();
    }
    return false;
}

void PathSearch::Clear()
{
    uint8_t* const cellAt = cells.data();
    if (touched.size() + backQueued > cells.size() / 8) {
        for (uint8_t& c : cells)
            c &= WHAT;
    } else {
        for (int32_t at : touched)
            cellAt[at] &= WHAT;
        for (size_t k = 0; k < backQueued; ++k)
            cellAt[backQueue[k]] &= WHAT;
    }
    touched.clear();
    backQueued = 0;
}

int32_t PathSearch::Distance(const Object* walker, Coordinates start, Coordinates goal)
{
    uint8_t* const cellAt = cells.data();
    int32_t* const stepAt = steps.data();
    const int32_t step[4] = {-1, 1, -stride, stride};
    const int32_t origin = At(start.x, start.y), goalAt = At(goal.x, goal.y);
    // Tiles from here on lie in rows below the start's, and before here above it.
    const int32_t belowStart = (start.y + 2) * stride, aboveStart = (start.y + 1) * stride;

    // The first search runs from the destination to the start, so that the
    // tiles it takes know their distance to the destination, which is what
    // the walk from the start asks. Waiting tiles go lowest estimate first:
    // steps so far plus the crow's distance to the start. A step toward the
    // start keeps the estimate and any other adds two, so two stacks hold
    // them all: those at the estimate in hand and those two above it. The
    // last in goes first, which runs straight at the start while nothing is
    // in the way. The destination itself is only left, never passed through.
    now.clear();
    later.clear();
    bool met = false;
    auto backVisit = [&](int32_t at) {
        const uint8_t v = cellAt[at];
        if ((v & REACHED) || !Passable(walker, at))
            return;
        cellAt[at] = static_cast<uint8_t>(v | REACHED);
        backQueue[backQueued++] = at;
        if (v & SEEN)
            met = true;
    };

    cellAt[goalAt] |= SEEN;
    stepAt[goalAt] = 0;
    touched.push_back(goalAt);
    now.push_back(Entry{goalAt, goal.x});
    backVisit(origin);

    // Until the start is next to a tile taken (a route exists, and that
    // tile's estimate, the route's length, is the least), or one side runs
    // out (none does). The start's side floods one tile for every few the
    // first search takes until the two meet: a failure costs a small
    // multiple of the smaller side, and a route found pays little for the
    // proof it did not need.
    size_t backHead = 0;
    int turn = 0;
    for (;;) {
        if (now.empty()) {
            if (later.empty())
                return -1;
            now.swap(later);
        }
        // Field by field, as the push wrote it: the entry was most often
        // written just before, and a wider load would wait for both stores.
        const Entry e{now.back().at, now.back().x};
        now.pop_back();
        // A tile reached again by fewer steps waits again at the estimate in
        // hand, so it is taken before its first entry, two above.
        if (cellAt[e.at] & CLOSED)
            continue;
        cellAt[e.at] |= CLOSED;
        const int32_t next = stepAt[e.at] + 1;
        const bool toward[4] = {e.x > start.x, e.x < start.x, e.at >= belowStart,
                                e.at < aboveStart};
        for (int side = 0; side < 4; ++side) {
            const int32_t n = e.at + step[side];
            if (n == origin)
                return next;
            const uint8_t v = cellAt[n];
            if ((v & CLOSED) || ((v & SEEN) && stepAt[n] <= next))
                continue;
            if (!Passable(walker, n))
                continue;
            if (!(v & SEEN)) {
                touched.push_back(n);
                cellAt[n] = static_cast<uint8_t>(v | SEEN);
                met = met || (v & REACHED);
            }
            stepAt[n] = next;
            // Written in place: an entry built aside and copied in costs a
            // stalled load on every push.
            Entry& waiting = (toward[side] ? now : later).emplace_back();
            waiting.at = n;
            waiting.x = e.x + DX[side];
        }
        if (met || ++turn < FORWARD_SHARE)
            continue;
        turn = 0;
        if (backHead == backQueued)
            return -1;
        const int32_t at = backQueue[backHead++];
        for (int32_t s : step)
            backVisit(at + s);
    }
}

void PathSearch::Walk(const Object* walker, Coordinates start, Coordinates goal, int32_t length,
                      bool withGoal, std::deque<Coordinates>& path)
{
    // A tile lies on a shortest route when its steps from the start plus its
    // distance to the destination make the length. One the first search took
    // knows its distance, so it is decided at once. Any other has an
    // estimate no lower than the length, so it can lie on such a route only
    // where the crow's distance from the start is the whole way there, and
    // only those are tried and, when they lead nowhere, marked. Either way
    // each tile the walk steps on lies as many steps from the start as it
    // can, so one that led nowhere once leads nowhere ever.
    uint8_t* const cellAt = cells.data();
    const int32_t* const stepAt = steps.data();
    const int32_t step[4] = {-1, 1, -stride, stride};
    const int32_t goalAt = At(goal.x, goal.y);
    trail.clear();
    trail.push_back(Trail{At(start.x, start.y), start.x, start.y, 0});
    while (!trail.empty()) {
        const int32_t depth = static_cast<int32_t>(trail.size()) - 1;
        Trail& top = trail.back();
        if (top.side == 4) {
            const uint8_t v = cellAt[top.at];
            if (!(v & (SEEN | DEAD)))
                touched.push_back(top.at);
            cellAt[top.at] = static_cast<uint8_t>(v | DEAD);
            trail.pop_back();
            continue;
        }
        const int side = top.side++;
        const int32_t n = top.at + step[side], x = top.x + DX[side], y = top.y + DY[side];
        if (n == goalAt) {
            if (depth + 1 != length)
                continue;
            for (size_t k = 1; k < trail.size(); ++k)
                path.push_back(Coordinates{trail[k].x, trail[k].y});
            if (withGoal)
                path.push_back(goal);
            return;
        }
        const uint8_t v = cellAt[n];
        if (v & DEAD)
            continue;
        if (v & CLOSED) {
            if (stepAt[n] != length - depth - 1)
                continue;
        } else if (std::abs(x - start.x) + std::abs(y - start.y) != depth + 1 ||
                   depth + 1 + std::abs(x - goal.x) + std::abs(y - goal.y) > length) {
            continue;
        }
        if (!Passable(walker, n))
            continue;
        trail.push_back(Trail{n, x, y, 0});
    }
}
