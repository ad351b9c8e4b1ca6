#include "level/KeptRoutes.h"

#include "level/PathSearch.h"

#include <algorithm>

namespace {

// Past this many routes all go: most belong to hunts long over.
constexpr size_t MAX_ROUTES = 8192;

} // namespace

void KeptRoutes::Reset(size_t tiles)
{
    routes.clear();
    tileCount = 0;
    // Some 12 bytes a tile a route holds: within a byte per board tile.
    budget = std::max<size_t>(tiles / 12, 4096);
    ++wallsOpened;
}

size_t KeptRoutes::Bytes() const
{
    // The map's nodes and buckets, and what the routes hold.
    return routes.size() * (sizeof(Route) + sizeof(const Object*) + 2 * sizeof(void*)) +
           routes.bucket_count() * sizeof(void*) + tileCount * (sizeof(Coordinates) + sizeof(int32_t));
}

void KeptRoutes::Forget(Route& r)
{
    tileCount -= r.tiles.size() + r.shut.size();
    std::vector<Coordinates>().swap(r.tiles);
    std::vector<int32_t>().swap(r.open);
    std::vector<int32_t>().swap(r.shut);
    r.length = -1;
}

int32_t KeptRoutes::Reuse(const PathSearch& search, const Object* walker, int32_t start, int32_t goal,
                          bool building, std::deque<Coordinates>& path)
{
    wanted = false;
    if (routes.size() >= MAX_ROUTES && !routes.count(walker)) {
        routes.clear();
        tileCount = 0;
    }
    Route& r = routes[walker];
    if (r.start != start || r.goal != goal || r.building != building) {
        Forget(r);
        r.start = start;
        r.goal = goal;
        r.building = building;
        return -1;
    }
    wanted = true;
    if (r.length < 0)
        return -1;
    bool holds = r.walls == wallsOpened;
    for (size_t k = 0; holds && k < r.shut.size(); ++k)
        holds = !search.Passable(walker, r.shut[k]);
    for (size_t k = 0; holds && k < r.open.size(); ++k)
        holds = search.Passable(walker, r.open[k]);
    if (!holds) {
        ++counts.ended;
        Forget(r);
        return -1;
    }
    ++counts.reused;
    path.insert(path.end(), r.tiles.begin(), r.tiles.end());
    return r.length;
}

void KeptRoutes::Keep(const PathSearch& search, const Object* walker, int32_t start, int32_t goal,
                      bool building, int32_t length, const std::deque<Coordinates>& path, size_t first)
{
    auto found = routes.find(walker);
    if (!wanted || found == routes.end() || found->second.start != start || found->second.goal != goal ||
        found->second.building != building) {
        near.clear();
        return;
    }
    Route& r = found->second;
    Forget(r);
    if (tileCount + path.size() - first + near.size() > budget) {
        for (auto& kept : routes)
            Forget(kept.second);
        tileCount = 0;
    }
    r.length = length;
    r.walls = wallsOpened;
    r.tiles.assign(path.begin() + static_cast<std::ptrdiff_t>(first), path.end());
    for (const Coordinates& c : r.tiles)
        r.open.push_back(search.At(c.x, c.y));
    if (!building && !r.open.empty())
        r.open.pop_back(); // the destination itself need not be passable
    // The ends are left out: a route's other tiles never pass them.
    for (int32_t t : near)
        if (t != start && t != goal)
            r.shut.push_back(t);
    near.clear();
    std::sort(r.shut.begin(), r.shut.end());
    r.shut.erase(std::unique(r.shut.begin(), r.shut.end()), r.shut.end());
    tileCount += r.tiles.size() + r.shut.size();
    ++counts.kept;
}

void KeptRoutes::Reached(const PathSearch& search, const Object* walker, const int32_t* tiles, size_t count,
                         uint8_t mark)
{
    // Most tiles have no held tile next to them: one test tells.
    const uint8_t* cells = search.cells.data();
    const int32_t stride = search.stride;
    const int32_t step[4] = {-1, 1, -stride, stride};
    for (size_t k = 0; k < count; ++k) {
        const int32_t t = tiles[k];
        if (!(cells[t] & mark) ||
            !((cells[t - 1] | cells[t + 1] | cells[t - stride] | cells[t + stride]) & PathSearch::HELD))
            continue;
        for (int32_t s : step)
            if ((cells[t + s] & PathSearch::STANDING) == PathSearch::HELD && !search.Passable(walker, t + s))
                near.push_back(t + s);
    }
}
