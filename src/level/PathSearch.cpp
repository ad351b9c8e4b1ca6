#include "level/PathSearch.h"

#include "level/Level.h"
#include "objects/Object.h"

PathSearch::PathSearch(const Level& level) : level(level) {}

bool PathSearch::Passable(int32_t index, const Object* walker) const
{
    Object* occupant = level.objectGrid[index];
    bool used = level.terrainUsed[index] || (occupant && occupant->life > 0);
    return !used || occupant == walker;
}

bool PathSearch::Find(const Object* walker, Coordinates start, const Coordinates* targets,
                      int count, std::deque<Coordinates>& path)
{
    if (!level.IsCoordinatesValid(start) || count <= 0)
        return false;
    const int32_t width = static_cast<int32_t>(level.width);
    const int32_t height = static_cast<int32_t>(level.height);
    const size_t cells = static_cast<size_t>(level.width) * level.height;
    if (seen.size() != cells) {
        seen.assign(cells, 0);
        from.assign(cells, -1);
        queue.assign(cells, 0);
        pass = 0;
    }
    if (++pass == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        pass = 1;
    }

    int32_t goal[MAX_TARGETS];
    if (count > MAX_TARGETS)
        count = MAX_TARGETS;
    for (int i = 0; i < count; ++i)
        goal[i] = targets[i].x + targets[i].y * width;

    const int32_t origin = start.x + start.y * width;
    seen[origin] = pass;
    from[origin] = origin;
    int remaining = 0;
    for (int i = 0; i < count; ++i)
        if (goal[i] != origin)
            ++remaining;

    size_t head = 0, tail = 0;
    if (Passable(origin, walker))
        queue[tail++] = origin;
    while (head < tail && remaining > 0) {
        const int32_t c = queue[head++];
        const int32_t cx = c % width, cy = c / width;
        const int32_t next[4] = {cx > 0 ? c - 1 : -1, cx + 1 < width ? c + 1 : -1,
                                 cy > 0 ? c - width : -1, cy + 1 < height ? c + width : -1};
        for (int32_t n : next) {
            if (n < 0 || seen[n] == pass)
                continue;
            seen[n] = pass;
            from[n] = c;
            for (int i = 0; i < count; ++i)
                if (goal[i] == n)
                    --remaining;
            if (Passable(n, walker))
                queue[tail++] = n;
        }
    }

    for (int i = 0; i < count; ++i) {
        int32_t t = goal[i];
        if (t == origin || seen[t] != pass)
            continue;
        route.clear();
        do {
            Object* occupant = level.objectGrid[t];
            if (!(occupant && occupant->type == Object::BUILDING && occupant->life > 0))
                route.push_back(t);
            t = from[t];
        } while (t != origin);
        if (route.empty())
            continue;
        for (auto it = route.rbegin(); it != route.rend(); ++it)
            path.push_back(Coordinates{*it % width, *it / width});
        return true;
    }
    return false;
}
