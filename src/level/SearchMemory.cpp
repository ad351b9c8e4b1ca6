#include "level/SearchMemory.h"

#include "level/Level.h"
#include "level/PathSearch.h"
#include "objects/Object.h"

#include <algorithm>
#include <utility>


namespace {

// A failure whose closed region is smaller than this is searched again
// rather than kept: its search is cheap.
constexpr size_t MIN_REGION = 128;
// The most tiles an opening may bring into a region; past it the region ends.
constexpr size_t MAX_GROW = 64;
// Writes a block keeps; past it the older half goes, with the regions that
// had not read them.
constexpr size_t BLOCK_LOG = 1024;

} // namespace

void SearchMemory::Reset(int32_t rowLength, int32_t rows)
{
    // Row() is exact below 2^26 tiles and 2^14 to a row; a larger board
    // keeps nothing.
    const bool fits = rowLength < (1 << 14) && int64_t(rowLength) * rows < (int64_t(1) << 26);
    stride = fits ? rowLength : 0;
    magic = fits ? ((uint64_t(1) << 40) + uint64_t(rowLength) - 1) / uint64_t(rowLength) : 0;
    boardRows = rows;
    blockColumns = (rowLength + 31) >> 5;
    blockRows = (rows + 31) >> 5;
    tiles = static_cast<size_t>(rowLength) * static_cast<size_t>(rows);
    std::vector<Block>().swap(blocks);
    logged = 0;
    regions.clear();
    byKey.clear();
    flooded.clear();
    words = 0;
}

size_t SearchMemory::Bytes() const
{
    size_t bytes = blocks.capacity() * sizeof(Block) + regions.capacity() * sizeof(Region) +
                   (byKey.size() + flooded.size()) * (sizeof(Key) + 2 * sizeof(size_t)) +
                   words * sizeof(uint64_t) +
                   (grown.capacity() + columnOf.capacity() + mine.capacity()) * sizeof(int32_t);
    for (const Block& b : blocks)
        bytes += b.log.capacity() * sizeof(Written);
    for (const Region& r : regions)
        bytes += r.held.capacity() * sizeof(int32_t);
    return bytes;
}

bool SearchMemory::Has(const Region& r, int32_t at) const
{
    const int32_t row = Row(at), y = row - r.top, x = at - row * stride - r.left;
    if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(r.columns) ||
        static_cast<uint32_t>(y) >= static_cast<uint32_t>(r.rows))
        return false;
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(r.columns) + static_cast<size_t>(x);
    return (r.bits[i >> 6] >> (i & 63)) & 1;
}

void SearchMemory::Set(Region& r, int32_t at)
{
    const int32_t row = Row(at);
    const size_t i = static_cast<size_t>(row - r.top) * static_cast<size_t>(r.columns) +
                     static_cast<size_t>(at - row * stride - r.left);
    r.bits[i >> 6] |= uint64_t(1) << (i & 63);
}

bool SearchMemory::Open(const PathSearch& search, const Object* walker, int32_t at) const
{
    const uint8_t standing = search.cells[static_cast<size_t>(at)] & PathSearch::STANDING;
    if (standing != PathSearch::HELD)
        return standing == 0;
    // The walker's own tile, or remains on open ground, as the search has it.
    const int32_t row = Row(at);
    const size_t index = static_cast<size_t>(row - 1) * search.level.width + static_cast<size_t>(at - row * stride - 1);
    const Object* occupant = search.level.ObjectGrid()[index];
    return occupant == walker || (!search.level.TerrainUsed()[index] && occupant->life <= 0);
}

void SearchMemory::Flooded(const Object* walker, int32_t goal)
{
    if (flooded.size() >= 8192)
        flooded.clear();
    flooded.insert(Key{walker, goal});
}

bool SearchMemory::Held(const PathSearch& search, int32_t at) const
{
    return (search.cells[static_cast<size_t>(at)] & PathSearch::STANDING) == PathSearch::HELD;
}

bool SearchMemory::Live(const Region& r, const PathSearch& search, const Object* walker, int32_t at) const
{
    return Has(r, at) && Open(search, walker, at);
}

void SearchMemory::Touched(int32_t x, int32_t y, int32_t at)
{
    if (regions.empty())
        return;
    Block& b = blocks[static_cast<size_t>((y >> 5) * blockColumns + (x >> 5))];
    if (!b.watchers)
        return;
    ++writes;
    // A unit's step writes its two tiles again and again: the latest write
    // of a tile is all a check needs.
    const size_t n = b.log.size();
    if (n >= 1 && b.log[n - 1].at == at) {
        b.log[n - 1].write = writes;
        return;
    }
    if (n >= 2 && b.log[n - 2].at == at) {
        std::swap(b.log[n - 2], b.log[n - 1]);
        b.log[n - 1].write = writes;
        return;
    }
    b.log.push_back(Written{at, writes});
    ++logged;
    if (b.log.size() > BLOCK_LOG) {
        const size_t half = BLOCK_LOG / 2;
        b.lost = b.log[half - 1].write;
        b.log.erase(b.log.begin(), b.log.begin() + static_cast<std::ptrdiff_t>(half));
        logged -= half;
    }
    if (logged > std::max<size_t>(tiles / 16, 1024))
        Trim();
}

void SearchMemory::Watch(const Region& r, int change)
{
    for (int32_t by = r.top >> 5; by <= (r.top + r.rows - 1) >> 5; ++by) {
        for (int32_t bx = r.left >> 5; bx <= (r.left + r.columns - 1) >> 5; ++bx) {
            Block& b = blocks[static_cast<size_t>(by * blockColumns + bx)];
            b.watchers = static_cast<uint32_t>(static_cast<int>(b.watchers) + change);
            if (b.watchers == 0) {
                logged -= b.log.size();
                std::vector<Written>().swap(b.log);
                b.lost = writes;
            }
        }
    }
}

bool SearchMemory::Build(Region& r, const PathSearch& search, const int32_t* region, size_t count,
                         int32_t inside, int32_t outside)
{
    if (count == 0)
        return false;
    // A flood's tiles come layer after layer: its box is read off all of them.
    int32_t minX = stride, maxX = 0, minAt = region[0], maxAt = region[0];
    columnOf.resize(count);
    for (size_t k = 0; k < count; ++k) {
        const int32_t x = region[k] - Row(region[k]) * stride;
        columnOf[k] = x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minAt = std::min(minAt, region[k]);
        maxAt = std::max(maxAt, region[k]);
    }
    r.left = minX - 1;
    r.top = Row(minAt) - 1;
    r.columns = maxX - minX + 3;
    r.rows = Row(maxAt) - r.top + 2;
    r.bits.assign((static_cast<size_t>(r.columns) * static_cast<size_t>(r.rows) + 63) / 64, 0);
    const size_t columns = static_cast<size_t>(r.columns);
    auto index = [&](size_t k) {
        return static_cast<size_t>(Row(region[k]) - r.top) * columns + static_cast<size_t>(columnOf[k] - r.left);
    };
    for (size_t k = 0; k < count; ++k) {
        const size_t i = index(k);
        r.bits[i >> 6] |= uint64_t(1) << (i & 63);
    }
    if (!Has(r, inside) || Has(r, outside))
        return false;
    // Closed: every side of it blocked, and the held tiles listed. A flood
    // that had not run dry would be open at its last tiles, read first.
    const int32_t step[4] = {-1, 1, -stride, stride};
    const size_t near[4] = {size_t(0) - 1, 1, size_t(0) - columns, columns};
    const uint8_t* cells = search.cells.data();
    const uint64_t* bits = r.bits.data();
    auto in = [bits](size_t j) { return static_cast<int>((bits[j >> 6] >> (j & 63)) & 1); };
    r.held.clear();
    for (size_t k = count; k-- > 0;) {
        const int32_t t = region[k];
        const size_t i = index(k);
        // Most sides are in the region or walls: told apart without a branch.
        int other = 0;
        for (int side = 0; side < 4; ++side)
            other |= (!in(i + near[side]) & ((cells[t + step[side]] & PathSearch::STANDING) != PathSearch::WALL))
                     << side;
        if ((cells[t] & PathSearch::STANDING) == PathSearch::HELD)
            r.held.push_back(t);
        if (!other)
            continue;
        for (int side = 0; side < 4; ++side) {
            if (!(other >> side & 1))
                continue;
            const int32_t n = t + step[side];
            if (Open(search, r.walker, n))
                return false;
            r.held.push_back(n);
        }
    }
    std::sort(r.held.begin(), r.held.end());
    r.held.erase(std::unique(r.held.begin(), r.held.end()), r.held.end());
    r.heldChecked = r.held.size();
    return true;
}

void SearchMemory::Widen(Region& r)
{
    // Grown by a block's width on every side, as far as the board goes.
    Region wider;
    wider.left = std::max(r.left - 32, 0);
    wider.top = std::max(r.top - 32, 0);
    wider.columns = std::min(r.left + r.columns + 32, stride) - wider.left;
    wider.rows = std::min(r.top + r.rows + 32, boardRows) - wider.top;
    wider.bits.assign((static_cast<size_t>(wider.columns) * static_cast<size_t>(wider.rows) + 63) / 64, 0);
    for (int32_t y = r.top; y < r.top + r.rows; ++y)
        for (int32_t x = r.left; x < r.left + r.columns; ++x)
            if (Has(r, y * stride + x))
                Set(wider, y * stride + x);
    Watch(wider, 1);
    Watch(r, -1);
    words = words + wider.bits.size() - r.bits.size();
    r.left = wider.left;
    r.top = wider.top;
    r.columns = wider.columns;
    r.rows = wider.rows;
    r.bits.swap(wider.bits);
}

bool SearchMemory::Grow(Region& r, const PathSearch& search, int32_t at)
{
    // All the opening leads to, as long as that is little: when it runs dry
    // the region with it is closed again.
    const int32_t step[4] = {-1, 1, -stride, stride};
    auto join = [&](int32_t t) {
        // The region stays off its box's margin, so that whatever is next to
        // it lies in the box; the board's border is never open.
        const int32_t y = Row(t), x = t - y * stride;
        if (x <= r.left || y <= r.top || x >= r.left + r.columns - 1 || y >= r.top + r.rows - 1)
            Widen(r);
        Set(r, t);
        grown.push_back(t);
        for (int32_t s : step)
            if (Held(search, t + s))
                r.held.push_back(t + s);
        if (Held(search, t))
            r.held.push_back(t);
    };
    grown.clear();
    const bool opening = !Has(r, at);
    join(at);
    for (size_t k = 0; k < grown.size(); ++k) {
        for (int32_t s : step) {
            const int32_t n = grown[k] + s;
            if (Has(r, n) || !Open(search, r.walker, n))
                continue;
            if (grown.size() == MAX_GROW) {
                return false;
            }
            join(n);
        }
    }
    if (opening || grown.size() > 1)
        ++counts.grown;
    return true;
}

bool SearchMemory::Catch(Region& r, const PathSearch& search)
{
    // Kept true for the region's live tiles (passable for its walker now):
    // every passable tile next to one is in the region. A tile written since
    // the last check is either shut (nothing follows), live (what it opens
    // onto must join), or outside (it joins, with what it opens onto, if it
    // is next to a live tile). Any other pair of neighbours is as it was at
    // the last check. The held tiles written in or next to the region are
    // listed.
    const uint64_t since = r.seen;
    if (since == writes)
        return true;
    const Object* walker = r.walker;
    for (int32_t by = r.top >> 5; by <= (r.top + r.rows - 1) >> 5; ++by) {
        for (int32_t bx = r.left >> 5; bx <= (r.left + r.columns - 1) >> 5; ++bx) {
            const Block& b = blocks[static_cast<size_t>(by * blockColumns + bx)];
            if (b.lost > since)
                return false;
            if (b.log.empty() || b.log.back().write <= since)
                continue;
            auto first = std::upper_bound(b.log.begin(), b.log.end(), since,
                                          [](uint64_t w, const Written& e) { return w < e.write; });
            for (auto e = first; e != b.log.end(); ++e) {
                const int32_t t = e->at;
                const bool in = Has(r, t);
                if (!in && !(Has(r, t - 1) || Has(r, t + 1) || Has(r, t - stride) || Has(r, t + stride)))
                    continue;
                if (Held(search, t))
                    r.held.push_back(t);
                if (!Open(search, walker, t))
                    continue;
                if (!in && !(Live(r, search, walker, t - 1) || Live(r, search, walker, t + 1) ||
                             Live(r, search, walker, t - stride) || Live(r, search, walker, t + stride)))
                    continue;
                if (!Grow(r, search, t))
                    return false;
            }
        }
    }
    if (r.held.size() > 2 * r.heldChecked + 64) {
        std::sort(r.held.begin(), r.held.end());
        r.held.erase(std::unique(r.held.begin(), r.held.end()), r.held.end());
        r.heldChecked = r.held.size();
    }
    r.seen = writes;
    return true;
}

bool SearchMemory::Separates(const Region& r, const PathSearch& search, const Object* walker,
                             int32_t start, int32_t goal)
{
    // The region is closed for its own walker; another differs only on held
    // tiles, and a way only it has goes through its own (mine).
    mine.clear();
    if (walker != r.walker) {
        const Object* const* grid = search.level.ObjectGrid().data();
        const size_t width = search.level.width;
        for (int32_t h : r.held) {
            // Held by the walker, the one way a tile is open for it only.
            const int32_t row = Row(h);
            if (grid[static_cast<size_t>(row - 1) * width + static_cast<size_t>(h - row * stride - 1)] == walker &&
                Held(search, h) && !Open(search, r.walker, h) && std::find(mine.begin(), mine.end(), h) == mine.end())
                mine.push_back(h);
        }
    }
    const int32_t step[4] = {-1, 1, -stride, stride};
    auto isMine = [&](int32_t t) { return std::find(mine.begin(), mine.end(), t) != mine.end(); };
    if (Has(r, start) || isMine(start)) {
        // Inside: all the walker reaches is live or its own, as long as its
        // own tiles open onto nothing else; the destination must touch none.
        for (int32_t m : mine)
            for (int32_t s : step)
                if (Open(search, walker, m + s) && !Has(r, m + s) && !isMine(m + s))
                    return false;
        if (Live(r, search, walker, goal))
            return false;
        for (int32_t s : step)
            if (Live(r, search, walker, goal + s) || isMine(goal + s))
                return false;
        return true;
    }
    // Outside: the walker's own tiles keep off the region, so it never enters
    // it; every passable side of the destination must be in it.
    for (int32_t m : mine) {
        if (Has(r, m))
            return false;
        for (int32_t s : step)
            if (Live(r, search, r.walker, m + s))
                return false;
    }
    for (int32_t s : step)
        if (Open(search, walker, goal + s) && !Live(r, search, walker, goal + s))
            return false;
    return true;
}

bool SearchMemory::Unreachable(const PathSearch& search, const Object* walker, int32_t start, int32_t goal)
{
    if (regions.empty())
        return false;
    // Whether region k still stands and separates the two; drops it if it
    // ended.
    auto proves = [&](size_t k) {
        Region& r = regions[k];
        if (!Catch(r, search)) {
            ++counts.ended;
            Drop(k);
            return false;
        }
        if (!Separates(r, search, walker, start, goal))
            return false;
        r.used = ++clock;
        return true;
    };
    auto found = byKey.find(Key{walker, goal});
    if (found != byKey.end() && proves(found->second)) {
        ++counts.own;
        return true;
    }
    // Any region whose box holds either end; the last first, so that a drop
    // moves only one already seen (the walker's own is tried again: cheap).
    const int32_t sRow = Row(start), sColumn = start - sRow * stride;
    const int32_t gRow = Row(goal), gColumn = goal - gRow * stride;
    for (size_t k = regions.size(); k-- > 0;) {
        const Region& r = regions[k];
        auto inBox = [&](int32_t row, int32_t column) {
            return row >= r.top && row < r.top + r.rows && column >= r.left && column < r.left + r.columns;
        };
        if (!inBox(sRow, sColumn) && !inBox(gRow, gColumn))
            continue;
        if (proves(k)) {
            ++counts.shared;
            return true;
        }
    }
    return false;
}

void SearchMemory::Failed(const PathSearch& search, const Object* walker, int32_t start, int32_t goal,
                          const int32_t* region, size_t count, bool startSide)
{
    if (count < MIN_REGION || stride == 0)
        return;
    Region r;
    r.walker = walker;
    r.goal = goal;
    if (!Build(r, search, region, count, startSide ? start : goal, startSide ? goal : start) ||
        !Separates(r, search, walker, start, goal))
        return;
    if (blocks.empty())
        blocks.resize(static_cast<size_t>(blockColumns) * static_cast<size_t>(blockRows));
    r.seen = writes;
    r.used = ++clock;
    words += r.bits.size();
    Watch(r, 1);
    byKey[Key{walker, goal}] = regions.size();
    regions.push_back(std::move(r));
    // The bitmaps stay within a byte per tile of the board: the region used
    // longest ago goes first.
    const size_t budget = std::max<size_t>(tiles / 8, 4096);
    while (words > budget && regions.size() > 1) {
        size_t oldest = 0;
        for (size_t k = 1; k + 1 < regions.size(); ++k)
            if (regions[k].used < regions[oldest].used)
                oldest = k;
        Drop(oldest);
    }
}

void SearchMemory::Trim()
{
    // The writes every region has read go; while the rest are still more
    // than a byte per tile, so does the region that read least recently.
    ++counts.trims;
    for (;;) {
        uint64_t oldest = writes;
        size_t reader = 0;
        for (size_t k = 0; k < regions.size(); ++k) {
            if (regions[k].seen < oldest) {
                oldest = regions[k].seen;
                reader = k;
            }
        }
        logged = 0;
        for (Block& b : blocks) {
            auto read = std::upper_bound(b.log.begin(), b.log.end(), oldest,
                                         [](uint64_t w, const Written& e) { return w < e.write; });
            if (read != b.log.begin()) {
                b.lost = std::max(b.lost, (read - 1)->write);
                b.log.erase(b.log.begin(), read);
            }
            logged += b.log.size();
        }
        if (logged <= std::max<size_t>(tiles / 32, 512) || regions.empty())
            return;
        Drop(reader);
    }
}

void SearchMemory::Drop(size_t index)
{
    Watch(regions[index], -1);
    words -= regions[index].bits.size();
    auto own = [&](size_t k) {
        auto found = byKey.find(Key{regions[k].walker, regions[k].goal});
        return found != byKey.end() && found->second == k ? found : byKey.end();
    };
    auto mineKey = own(index);
    if (mineKey != byKey.end())
        byKey.erase(mineKey);
    const size_t last = regions.size() - 1;
    if (index != last) {
        auto lastKey = own(last);
        regions[index] = std::move(regions[last]);
        if (lastKey != byKey.end())
            lastKey->second = index;
    }
    regions.pop_back();
}
