/*
 * Remembers one route per walker and answers a repeated search from it while the board still
 * allows. Reuse comes first: it notes the ends asked for and sets wanted. If it returns -1 the
 * caller searches, passing shut tiles to Noted, and Keep then stores the result under the same
 * ends. The notes gathered in near belong to one search, so Keep empties them on every way out.
 */
#include "level/KeptRoutes.h"

#include "level/PathSearch.h"

#include <algorithm>

namespace {

// Past this many routes all go: most belong to hunts long over.
constexpr size_t MAX_ROUTES = 8192;

} // namespace

void KeptRoutes::Reset(size_t tiles)
{
    // The floor of 4096 applies up to 49152 tiles; a 4096 by 4096 board gets 1398101.
    ForgetAll();
    // Some 12 bytes a tile a route holds: within a byte per board tile.
    budget = std::max<size_t>(tiles / 12, 4096);
    ++wallsOpened;
}

size_t KeptRoutes::Bytes() const
{
    return slots.capacity() * sizeof(Slot) + kept.capacity() * sizeof(Route) +
           tileCount * (sizeof(Coordinates) + sizeof(int32_t));
}

void KeptRoutes::ForgetAll()
{
    std::vector<Slot>().swap(slots);
    std::vector<Route>().swap(kept);
    shift = 64;
    tileCount = 0;
}

KeptRoutes::Route& KeptRoutes::Of(const Object* walker)
{
    auto place = [this](const Object* w) {
        // The product's top bits choose the slot: 256 slots give a shift of 56. The probe ends
        // because the table is at most half full and so has empty slots.
        size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(w) * 0x9E3779B97F4A7C15ull) >> shift);
        while (slots[i].walker && slots[i].walker != w)
            i = (i + 1) & (slots.size() - 1);
        return i;
    };
    // An empty table has shift 64, and shifting a 64-bit value that far is undefined, so place
    // must not run yet.
    if (!slots.empty()) {
        const size_t i = place(walker);
        if (slots[i].walker)
            return kept[slots[i].route];
    }
    if (kept.size() >= MAX_ROUTES)
        ForgetAll();
    // 128 routes fit in 256 slots; the 129th makes 512. After ForgetAll this also builds the first
    // table anew.
    if (2 * (kept.size() + 1) > slots.size()) {
        // Twice the room, the walkers placed again.
        const size_t size = std::max<size_t>(2 * slots.size(), 256);
        shift = 64;
        for (size_t n = size; n > 1; n >>= 1)
            --shift;
        slots.assign(size, Slot{nullptr, 0});
        for (uint32_t k = 0; k < kept.size(); ++k)
            slots[place(kept[k].walker)] = Slot{kept[k].walker, k};
    }
    const size_t i = place(walker);
    slots[i] = Slot{walker, static_cast<uint32_t>(kept.size())};
    // This may move the routes, so a Route reference must not be held across a call of Of for a
    // new walker.
    kept.emplace_back();
    kept.back().walker = walker;
    return kept.back();
}

void KeptRoutes::Forget(Route& r)
{
    // Must come before the vectors are emptied. The ends stay, so the next search between them
    // counts as wanted.
    tileCount -= r.tiles.size() + r.shut.size();
    // Small routes keep their room for the next.
    if (r.tiles.capacity() > 256) {
        std::vector<Coordinates>().swap(r.tiles);
        std::vector<int32_t>().swap(r.open);
    }
    if (r.shut.capacity() > 256)
        std::vector<int32_t>().swap(r.shut);
    r.tiles.clear();
    r.open.clear();
    r.shut.clear();
    r.length = -1;
}

int32_t KeptRoutes::Reuse(const PathSearch& search, const Object* walker, int32_t start, int32_t goal,
                          bool building, std::deque<Coordinates>& path)
{
    wanted = false;
    Route& r = Of(walker);
    // New ends: the old route is dropped and wanted stays false, so only a short result will be
    // kept this time.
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
    // Any wall opened since the route was found ends it. Otherwise its shut tiles must all still
    // be shut, as an opened one might allow a shorter way, and its own tiles still open.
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
    if (!Wanted(length)) {
        near.clear();
        return;
    }
    // near may hold repeats and the ends, so this can overestimate. Forget leaves each route's
    // ends in place, so the check of r below still works after the clearing.
    if (tileCount + path.size() - first + near.size() > budget) {
        for (Route& other : kept)
            Forget(other);
        tileCount = 0;
    }
    Route& r = Of(walker);
    if (r.start != start || r.goal != goal || r.building != building) {
        near.clear();
        return;
    }
    Forget(r);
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
    // A tile noted beside several others appears several times; 7, 3, 7 becomes 3, 7, so Reuse
    // tests it once.
    std::sort(r.shut.begin(), r.shut.end());
    r.shut.erase(std::unique(r.shut.begin(), r.shut.end()), r.shut.end());
    tileCount += r.tiles.size() + r.shut.size();
    ++counts.kept;
}
