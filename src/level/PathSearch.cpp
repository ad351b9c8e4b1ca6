#include "level/PathSearch.h"

#include "level/Level.h"
#include "objects/Object.h"

#include <algorithm>

PathSearch::PathSearch(const Level& level) : level(level) {}

void PathSearch::Prepare(size_t cells)
{
    if (found.size() != cells) {
        found.assign(cells, 0);
        reached.assign(cells, 0);
        queue.resize(cells);
        back.resize(cells);
        pass = 0;
        backPass = 0;
    }
    if (++pass == 64) {
        std::fill(found.begin(), found.end(), 0);
        pass = 1;
    }
}

// Off the map, blocked, or held by another living object: not passable.
bool PathSearch::Passable(const Object* walker, int32_t index) const
{
    const Object* occupant = level.objectGrid[static_cast<size_t>(index)];
    if (occupant == walker)
        return true;
    return !level.terrainUsed[static_cast<size_t>(index)] && !(occupant && occupant->life > 0);
}

bool PathSearch::Find(const Object* walker, Coordinates start, const Coordinates* targets,
                      int count, std::deque<Coordinates>& path)
{
    if (!level.IsCoordinatesValid(start) || count <= 0)
        return false;
    const int32_t width = static_cast<int32_t>(level.width);
    const size_t cells = static_cast<size_t>(level.width) * level.height;
    Prepare(cells);
    if (count > MAX_TARGETS)
        count = MAX_TARGETS;

    const int32_t origin = start.x + start.y * width;
    const int32_t last = static_cast<int32_t>(cells) - width;
    Object* const* const gridAt = level.objectGrid.data();
    auto livingBuilding = [&](int32_t index) {
        const Object* o = gridAt[index];
        return o && o->type == Object::BUILDING && o->life > 0;
    };

    // A destination is found only from a side neighbour that the search
    // expands, so one with no passable side is never found. The start tile
    // itself gives no route.
    int32_t goal[MAX_TARGETS];
    bool open[MAX_TARGETS];
    int findable = 0;
    for (int i = 0; i < count; ++i) {
        goal[i] = targets[i].x + targets[i].y * width;
        const Coordinates t = targets[i];
        open[i] = false;
        if (goal[i] == origin)
            continue;
        const Coordinates sides[4] = {{t.x - 1, t.y}, {t.x + 1, t.y}, {t.x, t.y - 1}, {t.x, t.y + 1}};
        for (Coordinates n : sides)
            if (level.IsCoordinatesValid(n) && Passable(walker, n.x + n.y * width))
                open[i] = true;
        findable += open[i];
    }
    if (findable == 0 || !Passable(walker, origin))
        return false;

    const uint8_t mark = pass;
    uint8_t* const foundAt = found.data();
    Entry* const queueAt = queue.data();
    foundAt[origin] = static_cast<uint8_t>(mark << 2);
    queueAt[0] = Entry{origin, start.x};
    size_t head = 0, tail = 1;

    // The answer is decided once the first destination, in order, that can
    // still give a route has been found: its route is fixed from then on.
    int answer = -1;
    bool goalFound = false;
    // With final set, a destination not found yet never will be.
    auto decided = [&](bool final) {
        for (int i = 0; i < count; ++i) {
            if (!open[i])
                continue;
            int32_t t = goal[i];
            if ((foundAt[t] >> 2) != mark) {
                if (final)
                    continue;
                return false;
            }
            // Found straight from the start onto a living building: an empty route.
            int32_t side = foundAt[t] & 3;
            int32_t from = side == 0 ? t + 1 : side == 1 ? t - 1 : side == 2 ? t + width : t - width;
            if (from != origin || !livingBuilding(t)) {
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
        const int32_t t = goal[i], tx = targets[i].x;
        const Entry sides[4] = {{t - 1, tx - 1}, {t + 1, tx + 1}, {t - width, tx}, {t + width, tx}};
        for (const Entry& n : sides) {
            if (n.x < 0 || n.x >= width || n.index < 0 || n.index >= static_cast<int32_t>(cells))
                continue;
            if (reachedAt[n.index] == backMark || !Passable(walker, n.index))
                continue;
            reachedAt[n.index] = backMark;
            backAt[backTail++] = n;
            met = met || n.index == origin;
        }
    }

    // Left, right, up, down; a tile keeps the side that found it first.
    auto visit = [&](int32_t n, int32_t nx, uint8_t side, bool watch) {
        if ((foundAt[n] >> 2) == mark)
            return;
        foundAt[n] = static_cast<uint8_t>(mark << 2 | side);
        for (int i = 0; i < count; ++i)
            if (goal[i] == n)
                goalFound = true;
        if (Passable(walker, n)) {
            queueAt[tail++] = Entry{n, nx};
            if (watch && reachedAt[n] == backMark)
                met = true;
        }
    };
    auto expand = [&](bool watch) {
        const Entry c = queueAt[head++];
        if (c.x > 0)
            visit(c.index - 1, c.x - 1, 0, watch);
        if (c.x + 1 < width)
            visit(c.index + 1, c.x + 1, 1, watch);
        if (c.index >= width)
            visit(c.index - width, c.x, 2, watch);
        if (c.index < last)
            visit(c.index + width, c.x, 3, watch);
    };
    auto backVisit = [&](int32_t n, int32_t nx) {
        if (reachedAt[n] == backMark)
            return;
        reachedAt[n] = backMark;
        if (!Passable(walker, n))
            return;
        backAt[backTail++] = Entry{n, nx};
        if ((foundAt[n] >> 2) == mark)
            met = true;
    };

    // Both floods a tile at a time until they meet (a route exists) or one
    // runs out (none does).
    bool done = false;
    while (!met) {
        if (head == tail || backHead == backTail)
            return false;
        goalFound = false;
        expand(true);
        if (goalFound && decided(false)) {
            done = true;
            break;
        }
        const Entry b = backAt[backHead++];
        if (b.x > 0)
            backVisit(b.index - 1, b.x - 1);
        if (b.x + 1 < width)
            backVisit(b.index + 1, b.x + 1);
        if (b.index >= width)
            backVisit(b.index - width, b.x);
        if (b.index < last)
            backVisit(b.index + width, b.x);
    }
    while (!done && head < tail) {
        goalFound = false;
        expand(false);
        if (goalFound && decided(false))
            done = true;
    }
    if (!done)
        decided(true);
    if (answer < 0)
        return false;

    int32_t t = goal[answer];
    route.clear();
    do {
        if (!livingBuilding(t))
            route.push_back(t);
        const int32_t side = foundAt[t] & 3;
        t = side == 0 ? t + 1 : side == 1 ? t - 1 : side == 2 ? t + width : t - width;
    } while (t != origin);
    for (auto it = route.rbegin(); it != route.rend(); ++it)
        path.push_back(Coordinates{*it % width, *it / width});
    return true;
}
