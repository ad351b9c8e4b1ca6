#include "level/PathSearch.h"

#include "level/Level.h"
#include "objects/Object.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int FORWARD_SHARE = 4; // tiles the guided search takes per tile of its flood
// The guided search hands over to the floods once the route is proven longer
// than one and a half times the crow's way and this many steps more.
constexpr int32_t FLOOD_SLACK = 32;
constexpr int DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1}; // left, right, up, down

} // namespace

PathSearch::PathSearch(const Level& map) : level(map) {}

size_t PathSearch::Bytes() const
{
    return cells.capacity() + (forth.capacity() + back.capacity()) * sizeof(Run) + (now.capacity() + later.capacity()) * sizeof(Entry) +
           (touched.capacity() + backQueue.capacity() + fromStart.capacity() + fromGoal.capacity()) *
               sizeof(int32_t) +
           (trail.capacity() * sizeof(Trail)) + shutNear.capacity() * sizeof(int32_t) + memory.Bytes() + routes.Bytes() +
           forthDead.capacity() + backDead.capacity() + reach.Bytes();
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
    const int32_t at = At(c.x, c.y);
    uint8_t& t = cells[static_cast<size_t>(at)];
    const uint8_t standing = CellOf(level.Index(c));
    const bool wasWall = (t & STANDING) == WALL, isWall = standing == WALL;
    if (wasWall && !isWall)
        routes.WallOpened();
    if (wasWall != isWall)
        reach.Stale();
    t = static_cast<uint8_t>((t & ~STANDING) | standing);
    if (!reach.IsStale())
        reach.Standing(at, standing);
    memory.Touched(c.x + 1, c.y + 1, at);
}

void PathSearch::Prepare()
{
    const int32_t w = static_cast<int32_t>(level.width), h = static_cast<int32_t>(level.height);
    if (!cells.empty() && w == width && h == height) {
        if (reach.IsStale())
            reach.Build(cells.data(), stride, h + 2, WALL);
        return;
    }
    width = w;
    height = h;
    stride = w + 2;
    cells.assign(static_cast<size_t>(stride) * static_cast<size_t>(h + 2), WALL);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            cells[static_cast<size_t>(At(x, y))] = CellOf(level.Index(Coordinates{x, y}));
    touched.clear();
    backQueue.clear();
    memory.Reset(stride, h + 2);
    routes.Reset(static_cast<size_t>(w) * static_cast<size_t>(h));
    reach.Build(cells.data(), stride, h + 2, WALL);
}

void PathSearch::Forget()
{
    if (cells.empty())
        return;
    memory.Reset(stride, height + 2);
    routes.Reset(static_cast<size_t>(width) * static_cast<size_t>(height));
}

// A held tile is passable when it holds the walker itself, or remains on
// ground that is not blocked.
bool PathSearch::Passable(const Object* walker, int32_t at) const
{
    const uint8_t what = cells[static_cast<size_t>(at)] & STANDING;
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
        const bool building = LivingBuilding(goal);
        const size_t kept = path.size();
        Coordinates from = start;
        bool arrived = false;
        const int32_t walked = Corridor(walker, targets[i], !building, path, from, arrived);
        if (walked < 0) {
            path.resize(kept);
            continue;
        }
        if (arrived) {
            if (path.size() > kept)
                return true;
            continue;
        }
        // The rest of the way from the corridor's fork. A route onto a living
        // building leaves it out, so one step onto it adds no tile.
        // A start boxed in (its straight run ran dry first) is searched from:
        // the guided search then pays for the small side's detours, not for
        // all the ground open toward the other.
        const int32_t fork = At(from.x, from.y);
        int32_t length = routes.Reuse(*this, walker, fork, goal, building, path);
        if (length >= 0) {
            if (path.size() > kept)
                return true;
            path.resize(kept);
            continue;
        }
        bool boxedIn = false;
        length = Straight(walker, from, targets[i], !building, path, boxedIn);
        straightRoutes += length >= 0;
        if (length < 0) {
            Clear();
            // Past the straight runs: a failure proven before may still hold,
            // and a hunt that needed the floods most often needs them again.
            if (memory.Unreachable(*this, walker, fork, goal)) {
                path.resize(kept);
                continue;
            }
            length = memory.FloodsBefore(walker, goal) ? FLOOD : Distance(walker, from, targets[i], boxedIn);
            if (length == FLOOD) {
                memory.Flooded(walker, goal);
                Clear();
                const size_t routeFrom = path.size();
                length = Flood(walker, from, targets[i], !building, path);
                if (length < 0)
                    memory.Failed(*this, walker, fork, goal, startRanDry ? fromStart.data() : fromGoal.data(),
                                  startRanDry ? startFlooded : goalFlooded, startRanDry);
                else if (routes.Wanted(length)) {
                    routes.Noted(shutNear);
                    routes.Keep(*this, walker, fork, goal, building, length, path, routeFrom);
                }
                for (size_t k = 0; k < startFlooded; ++k)
                    cells[static_cast<size_t>(fromStart[k])] &= STANDING;
                for (size_t k = 0; k < goalFlooded; ++k)
                    cells[static_cast<size_t>(fromGoal[k])] &= STANDING;
            } else if (length > 0 && !(length == 1 && building)) {
                const size_t routeFrom = path.size();
                Walk(walker, from, targets[i], length, !building, path, boxedIn);
                if (routes.Wanted(length)) {
                    Settle(walker, from, targets[i], boxedIn);
                    routes.Noted(shutNear);
                    routes.Keep(*this, walker, fork, goal, building, length, path, routeFrom);
                }
            } else if (length < 0) {
                // The guided search runs from the start when boxed in, its
                // flood then from the destination.
                const std::vector<int32_t>& ranDry = startRanDry == boxedIn ? touched : backQueue;
                memory.Failed(*this, walker, fork, goal, ranDry.data(), ranDry.size(), startRanDry);
            }
        }
        Clear();
        if (length > 0 && path.size() > kept)
            return true;
        path.resize(kept);
    }
    return false;
}

int32_t PathSearch::Corridor(const Object* walker, Coordinates goal, bool withGoal,
                             std::deque<Coordinates>& path, Coordinates& at, bool& arrived)
{
    // Each tile of a corridor has one way on, so the plain search's route
    // has no choice there: it is walked, without marks, until the
    // destination is next to it, a fork, or the end of the way. A way that
    // ends has nothing past it, so neither has the start. It cannot run in
    // a ring: the tile where a ring closes has two ways on.
    const int32_t step[4] = {-1, 1, -stride, stride};
    const int32_t goalAt = At(goal.x, goal.y);
    int32_t c = At(at.x, at.y), previous = -1, x = at.x, y = at.y, walked = 0;
    for (;;) {
        if (c - 1 == goalAt || c + 1 == goalAt || c - stride == goalAt || c + stride == goalAt) {
            arrived = true;
            if (withGoal)
                path.push_back(goal);
            return walked;
        }
        int ways = 0, next = 0;
        for (int side = 0; side < 4; ++side) {
            const int32_t n = c + step[side];
            if (n != previous && Passable(walker, n)) {
                ++ways;
                next = side;
            }
        }
        if (ways != 1) {
            at = Coordinates{x, y};
            return ways == 0 ? -1 : walked;
        }
        previous = c;
        c += step[next];
        x += DX[next];
        y += DY[next];
        ++walked;
        path.push_back(Coordinates{x, y});
    }
}

// The list costs one index read and one scattered byte write per marked
// tile, the sweep one byte in order per tile of the map. On maps that fit in
// the cache the list wins up to half the map marked; on a 4096 x 4096 board,
// whose bytes do not fit, the sweep wins past a sixteenth. Past an eighth,
// between the two, the sweep is taken.
void PathSearch::Clear()
{
    uint8_t* const cellAt = cells.data();
    if (touched.size() + backQueue.size() > cells.size() / 8) {
        for (uint8_t& c : cells)
            c &= STANDING;
    } else {
        for (int32_t at : touched)
            cellAt[at] &= STANDING;
        for (int32_t at : backQueue)
            cellAt[at] &= STANDING;
    }
    touched.clear();
    backQueue.clear();
    // The rare search that reached over much of the board gives its room
    // back: what stays between searches is a small share of the board.
    const size_t keep = cells.size() / 8;
    if (now.capacity() > keep)
        std::vector<Entry>().swap(now);
    if (later.capacity() > keep)
        std::vector<Entry>().swap(later);
    if (touched.capacity() > keep)
        std::vector<int32_t>().swap(touched);
    if (backQueue.capacity() > keep)
        std::vector<int32_t>().swap(backQueue);
}

int32_t PathSearch::Straight(const Object* walker, Coordinates start, Coordinates goal,
                             bool withGoal, std::deque<Coordinates>& path, bool& boxedIn)
{
    // Every route as long as the crow's way steps only toward goal, across
    // and down (or up) the rectangle between the two; the plain search's
    // route is the one that steps across whenever it can still get there,
    // since left and right come before up and down. Of two such routes the
    // one that keeps, on every diagonal, the tile further across is one too,
    // so there is one furthest across of all: the first found by a
    // depth-first run from the start that tries across first, and also by one
    // from the destination that tries the vertical step back first. Both run,
    // a step each in turn, each marking the tiles it found no way on from;
    // the first to arrive gives the route, and the first to run dry proves
    // that no route is that short. Each run's stack is also the first way
    // from its end to its top that goes on toward the other end, if any does;
    // so a run that steps onto the other's stack has the route: its own stack
    // up to there, then the other's back. That cuts off, for each run, the
    // dead ends the other one already walked past.
    uint8_t* const cellAt = cells.data();
    const int32_t origin = At(start.x, start.y), goalAt = At(goal.x, goal.y);
    const int32_t dx = goal.x > start.x ? 1 : -1, dy = goal.y > start.y ? 1 : -1;
    forth.assign(1, Run{origin, 0});
    back.assign(1, Run{goalAt, 0});
    // Every step goes one diagonal on, so a run's stack holds one tile per
    // diagonal, the one as many steps from its end as its place in the stack:
    // whether a tile is on the other's stack is one look, not a mark.
    const uint32_t wide = static_cast<uint32_t>(std::abs(goal.x - start.x));
    const uint32_t tall = static_cast<uint32_t>(std::abs(goal.y - start.y));
    const int32_t length = static_cast<int32_t>(wide + tall);
    // One step of a run: 1 when it arrives or meets the other, -1 when it has
    // run dry, else 0.
    // Each step reads one byte: what stands on the tile and how far a
    // straight walk gets from it. Only where a run found a dead end at that
    // many steps from its end does it read the search's own byte as well.
    const uint8_t* const look = reach.Bytes(dx, dy);
    forthDead.assign(static_cast<size_t>(length) + 1, 0);
    backDead.assign(static_cast<size_t>(length) + 1, 0);
    auto advance = [&](std::vector<Run>& run, const std::vector<Run>& other, std::vector<uint8_t>& deadAt,
                       bool outward) -> int {
        Run& top = run.back();
        const uint8_t dead = outward ? FORTH_DEAD : BACK_DEAD;
        const uint32_t side = top.state & 3, across = top.state >> 2;
        if (side == 2) {
            cellAt[top.at] = static_cast<uint8_t>(cellAt[top.at] | dead);
            touched.push_back(top.at);
            deadAt[run.size() - 1] = 1;
            run.pop_back();
            return run.empty() ? -1 : 0;
        }
        ++top.state;
        // From the start across first; from the destination back the other
        // way round.
        int32_t n = top.at;
        uint32_t state = across << 2;
        if ((side == 0) == outward) {
            if (across == wide)
                return 0;
            n += outward ? dx : -dx;
            state += 4;
        } else {
            if (static_cast<uint32_t>(run.size() - 1) - across == tall)
                return 0;
            n += (outward ? dy : -dy) * stride;
        }
        const size_t mirror = static_cast<size_t>(length) - run.size();
        if (mirror < other.size() && other[mirror].at == n)
            return 1;
        const uint8_t byte = look[n];
        const uint8_t standing = StraightReach::StandingOf(byte);
        if (standing == WALL || (deadAt[run.size()] && (cellAt[n] & dead)) ||
            (standing == HELD && !Passable(walker, n)))
            return 0;
        // A tile from which no straight walk over bare ground comes next to
        // the other end is a dead end already, however large.
        if (StraightReach::ShortOf(byte, outward ? dx : -dx, static_cast<int32_t>(mirror) - 1))
            return 0;
        Run& pushed = run.emplace_back();
        pushed.at = n;
        pushed.state = state;
        return 0;
    };
    for (;;) {
        const int forward = advance(forth, back, forthDead, true);
        if (forward < 0) {
            boxedIn = true;
            return -1;
        }
        const int backward = forward > 0 ? 0 : advance(back, forth, backDead, false);
        if (backward < 0)
            return -1;
        if (forward == 0 && backward == 0)
            continue;
        // The route: the start's stack up to the meeting tile, then the
        // destination's from there back. The run that stepped there has not
        // stacked it; arriving is meeting the other's bottom.
        size_t ahead = forth.size(), behind = back.size() - 1;
        if (forward > 0)
            behind = static_cast<size_t>(length) - forth.size();
        else
            ahead = static_cast<size_t>(length) - back.size() + 1;
        for (size_t k = 1; k < ahead; ++k) {
            const int32_t across = static_cast<int32_t>(forth[k].state >> 2);
            path.push_back(Coordinates{start.x + dx * across, start.y + dy * (static_cast<int32_t>(k) - across)});
        }
        for (size_t k = behind; k > 0; --k) {
            const int32_t across = static_cast<int32_t>(back[k].state >> 2);
            path.push_back(Coordinates{goal.x - dx * across, goal.y - dy * (static_cast<int32_t>(k) - across)});
        }
        break;
    }
    if (withGoal)
        path.push_back(goal);
    return length;
}

int32_t PathSearch::Distance(const Object* walker, Coordinates start, Coordinates goal,
                             bool outward)
{
    // From the start the roles swap: the search runs from it to the
    // destination, which the flood alongside then starts from.
    if (outward)
        std::swap(start, goal);
    uint8_t* const cellAt = cells.data();
    const int32_t step[4] = {-1, 1, -stride, stride};
    const int32_t origin = At(start.x, start.y), goalAt = At(goal.x, goal.y);
    // Tiles from here on lie in rows below the start's, and before here above it.
    const int32_t belowStart = (start.y + 2) * stride, aboveStart = (start.y + 1) * stride;
    const int32_t crow = std::abs(goal.x - start.x) + std::abs(goal.y - start.y);
    const int32_t giveUp = crow + crow / 2 + FLOOD_SLACK;

    // The search runs from the destination to the start, so that the tiles
    // it takes know their distance to the destination, which is what the
    // walk from the start asks. Waiting tiles go lowest estimate first: steps
    // so far plus the crow's distance to the start. A step toward the start
    // keeps the estimate and any other adds two, so two stacks hold them all:
    // those at the estimate in hand and those two above it. The last in goes
    // first, which runs straight at the start while nothing is in the way.
    // The destination itself is only left, never passed through. A tile's
    // count is always set from a taken neighbour, whose count is its
    // distance; two such neighbours of one tile differ by two at most, so the
    // count modulo 5 tells a tile reached again by fewer steps.
    now.clear();
    later.clear();
    shutNear.clear();
    bool met = false;
    auto backVisit = [&](int32_t at) {
        const uint8_t v = cellAt[at];
        if ((v & REACHED) || !Passable(walker, at))
            return;
        cellAt[at] = static_cast<uint8_t>(v | REACHED);
        backQueue.push_back(at);
        if (v & COUNT)
            met = true;
    };

    cellAt[goalAt] = static_cast<uint8_t>(cellAt[goalAt] | (1 << COUNT_SHIFT));
    touched.push_back(goalAt);
    now.push_back(Entry{goalAt, goal.x});
    // The far end starts the flood whatever stands there: it is only left.
    cellAt[origin] = static_cast<uint8_t>(cellAt[origin] | REACHED);
    backQueue.push_back(origin);

    // Until the start is next to a tile taken (a route exists, and that
    // tile's estimate, the route's length, is the least), or one side runs
    // out (none does). The start's side floods one tile for every few the
    // guided search takes until the two meet: a failure costs a small
    // multiple of the smaller side, and a route found pays little for the
    // proof it did not need.
    int32_t estimate = crow;
    size_t backHead = 0;
    int turn = 0;
    for (;;) {
        if (now.empty()) {
            if (later.empty()) {
                startRanDry = outward;
                return -1;
            }
            now.swap(later);
            estimate += 2;
            if (estimate > giveUp)
                return FLOOD;
        }
        // Field by field, as the push wrote it: the entry was most often
        // written just before, and a wider load would wait for both stores.
        const Entry e{now.back().at, now.back().x};
        now.pop_back();
        // A tile reached again by fewer steps waits again at the estimate in
        // hand, so it is taken before its first entry, two above.
        const uint8_t taken = cellAt[e.at];
        if (taken & CLOSED)
            continue;
        cellAt[e.at] = static_cast<uint8_t>(taken | CLOSED);
        const int32_t count = (taken & COUNT) >> COUNT_SHIFT; // 1 + steps modulo 5
        const int32_t next = count == 5 ? 1 : count + 1;
        const uint8_t nextCount = static_cast<uint8_t>(next << COUNT_SHIFT);
        const bool toward[4] = {e.x > start.x, e.x < start.x, e.at >= belowStart,
                                e.at < aboveStart};
        for (int side = 0; side < 4; ++side) {
            const int32_t n = e.at + step[side];
            if (n == origin) {
                lastTaken = e;
                return estimate; // e is next to the start, so its estimate is the length
            }
            const uint8_t v = cellAt[n];
            if (v & CLOSED)
                continue;
            if (v & COUNT) {
                if (!FewerSteps(v, next))
                    continue;
            } else if (!Passable(walker, n)) {
                if (v & HELD)
                    shutNear.push_back(n); // for a route kept
                continue;
            } else {
                touched.push_back(n);
                met = met || (v & REACHED);
            }
            cellAt[n] = static_cast<uint8_t>((v & ~COUNT) | nextCount);
            // Written in place: an entry built aside and copied in costs a
            // stalled load on every push.
            Entry& waiting = (toward[side] ? now : later).emplace_back();
            waiting.at = n;
            waiting.x = e.x + DX[side];
        }
        if (met || ++turn < FORWARD_SHARE)
            continue;
        turn = 0;
        if (backHead == backQueue.size()) {
            startRanDry = !outward;
            return -1;
        }
        const int32_t at = backQueue[backHead++];
        for (int32_t s : step)
            backVisit(at + s);
    }
}

void PathSearch::Settle(const Object* walker, Coordinates start, Coordinates goal, bool outward)
{
    // Distance stopped at the first tile next to the start, in the middle of
    // the tiles whose estimate is the length: the rest of them are taken
    // now, the start left out (a route through it is longer). Then every
    // tile not taken has an estimate of at least the length plus two.
    if (outward)
        std::swap(start, goal);
    uint8_t* const cellAt = cells.data();
    const int32_t step[4] = {-1, 1, -stride, stride};
    const int32_t origin = At(start.x, start.y);
    const int32_t belowStart = (start.y + 2) * stride, aboveStart = (start.y + 1) * stride;
    Entry e = lastTaken;
    for (;;) {
        const int32_t count = (cellAt[e.at] & COUNT) >> COUNT_SHIFT;
        const int32_t next = count == 5 ? 1 : count + 1;
        const uint8_t nextCount = static_cast<uint8_t>(next << COUNT_SHIFT);
        const bool toward[4] = {e.x > start.x, e.x < start.x, e.at >= belowStart, e.at < aboveStart};
        for (int side = 0; side < 4; ++side) {
            const int32_t n = e.at + step[side];
            const uint8_t v = cellAt[n];
            if (n == origin || (v & CLOSED))
                continue;
            if (v & COUNT) {
                if (!FewerSteps(v, next))
                    continue;
            } else if (!Passable(walker, n)) {
                if (v & HELD)
                    shutNear.push_back(n); // for a route kept
                continue;
            } else if (!(v & DEAD)) {
                touched.push_back(n);
            }
            cellAt[n] = static_cast<uint8_t>((v & ~COUNT) | nextCount);
            if (toward[side])
                now.push_back(Entry{n, e.x + DX[side]});
        }
        do {
            if (now.empty())
                return;
            e = now.back();
            now.pop_back();
        } while (cellAt[e.at] & CLOSED);
        cellAt[e.at] |= CLOSED;
    }
}

void PathSearch::Walk(const Object* walker, Coordinates start, Coordinates goal, int32_t length,
                      bool withGoal, std::deque<Coordinates>& path, bool outward)
{
    // A tile lies on a shortest route when its steps from the start plus its
    // distance to the destination make the length. One the guided search
    // took knows its distance, so it is decided at once. Any other has an
    // estimate no lower than the length, so it can lie on such a route only
    // where the crow's distance from the start is the whole way there, and
    // only those are tried and, when they lead nowhere, marked. Either way
    // each tile the walk steps on lies as many steps from the start as it
    // can, so one that led nowhere once leads nowhere ever; and a taken
    // neighbour's distance is within two of the one asked for, so its count
    // modulo 5 answers. When the search ran from the start, a tile it took
    // knows its steps from there instead, and any other can lie on such a
    // route only where the rest of it is the crow's way: the same walk, with
    // the two tests swapped.
    uint8_t* const cellAt = cells.data();
    const int32_t step[4] = {-1, 1, -stride, stride};
    const int32_t goalAt = At(goal.x, goal.y);
    trail.clear();
    trail.push_back(Trail{At(start.x, start.y), start.x, start.y, 0});
    while (!trail.empty()) {
        const int32_t depth = static_cast<int32_t>(trail.size()) - 1;
        Trail& top = trail.back();
        if (top.side == 4) {
            const uint8_t v = cellAt[top.at];
            if (!(v & (COUNT | DEAD)))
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
            const int32_t wanted = outward ? depth + 1 : length - depth - 1;
            if (wanted < 0 || ((v & COUNT) >> COUNT_SHIFT) != wanted % 5 + 1)
                continue;
        } else if (outward ? depth + 1 + std::abs(x - goal.x) + std::abs(y - goal.y) != length
                             : std::abs(x - start.x) + std::abs(y - start.y) != depth + 1 ||
                                   depth + 1 + std::abs(x - goal.x) + std::abs(y - goal.y) > length) {
            continue;
        }
        if (!Passable(walker, n))
            continue;
        trail.push_back(Trail{n, x, y, 0});
    }
}

int32_t PathSearch::Flood(const Object* walker, Coordinates start, Coordinates goal, bool withGoal,
                          std::deque<Coordinates>& path)
{
    // Each flood keeps its tiles in the order it found them, layer after
    // layer; a tile is marked by the first flood to find it and never entered
    // by the other. The start's flood keeps on each tile the side it was
    // found from, which is what the plain search keeps; the destination's
    // keeps its layer modulo 3, enough to tell neighbours' layers apart.
    uint8_t* const cellAt = cells.data();
    const int32_t step[4] = {-1, 1, -stride, stride};
    const int32_t origin = At(start.x, start.y), goalAt = At(goal.x, goal.y);
    // Room for every tile flooded so far and the four a tile can add.
    auto room = [](std::vector<int32_t>& q, size_t used) {
        if (q.size() < used + 4)
            q.resize(std::max<size_t>(q.size() * 2, used + 1024));
        return q.data();
    };
    int32_t* ahead = room(fromStart, 0);
    int32_t* behind = room(fromGoal, 0);
    ahead[0] = origin;
    behind[0] = goalAt;
    startFlooded = goalFlooded = 1;
    shutNear.clear();
    cellAt[origin] = static_cast<uint8_t>(cellAt[origin] | FROM_START);
    cellAt[goalAt] = static_cast<uint8_t>(cellAt[goalAt] | FROM_GOAL);
    size_t startLayer = 0, goalLayer = 0; // where each flood's last layer begins
    int32_t a = 0, b = 0;                 // ... and how far from its end it lies
    int32_t last = -1, first = -1;        // where the route leaves the start's flood and enters the other's

    while (last < 0) {
        const size_t startSize = startFlooded - startLayer, goalSize = goalFlooded - goalLayer;
        if (startSize == 0 || goalSize == 0) {
            startRanDry = startSize == 0;
            return -1;
        }
        if (startSize <= goalSize) {
            // Layer a + 1 from the start. No tile of it lies within b of the
            // destination but those the destination's flood has, so the
            // first of them found is the first route's: the length is
            // a + 1 + b.
            const size_t end = startFlooded;
            for (size_t k = startLayer; k < end && last < 0; ++k) {
                ahead = room(fromStart, startFlooded);
                const int32_t c = ahead[k];
                // Most tiles see only open ground, walls and tiles found
                // already: those are taken without a branch.
                const uint8_t v0 = cellAt[c - 1], v1 = cellAt[c + 1], v2 = cellAt[c - stride],
                              v3 = cellAt[c + stride];
                if (!((v0 | v1 | v2 | v3) & (FROM_GOAL | HELD))) {
                    const bool f0 = !(v0 & (FROM_START | WALL)), f1 = !(v1 & (FROM_START | WALL)),
                               f2 = !(v2 & (FROM_START | WALL)), f3 = !(v3 & (FROM_START | WALL));
                    cellAt[c - 1] = f0 ? static_cast<uint8_t>(v0 | FROM_START) : v0;
                    cellAt[c + 1] = f1 ? static_cast<uint8_t>(v1 | FROM_START | 1 << LINK_SHIFT) : v1;
                    cellAt[c - stride] = f2 ? static_cast<uint8_t>(v2 | FROM_START | 2 << LINK_SHIFT) : v2;
                    cellAt[c + stride] = f3 ? static_cast<uint8_t>(v3 | FROM_START | 3 << LINK_SHIFT) : v3;
                    ahead[startFlooded] = c - 1;
                    startFlooded += f0;
                    ahead[startFlooded] = c + 1;
                    startFlooded += f1;
                    ahead[startFlooded] = c - stride;
                    startFlooded += f2;
                    ahead[startFlooded] = c + stride;
                    startFlooded += f3;
                    continue;
                }
                for (int side = 0; side < 4; ++side) {
                    const int32_t n = c + step[side];
                    const uint8_t v = cellAt[n];
                    if (v & (FROM_START | FROM_GOAL | STANDING)) {
                        if (v & FROM_START)
                            continue;
                        if (v & FROM_GOAL) {
                            last = c;
                            first = n;
                            break;
                        }
                        if (!Passable(walker, n)) {
                            if (v & HELD)
                                shutNear.push_back(n);
                            continue;
                        }
                    }
                    cellAt[n] = static_cast<uint8_t>(v | FROM_START | side << LINK_SHIFT);
                    ahead[startFlooded++] = n;
                }
            }
            ++a;
            startLayer = end;
        } else {
            // Layer b + 1 from the destination, marking also the tiles of the
            // start's last layer it reaches: when there are any, the first of
            // them in the start's order is the first route's, and the length
            // is a + b + 1.
            const size_t end = goalFlooded;
            const uint8_t layer = static_cast<uint8_t>(FROM_GOAL | ((b + 1) % 3) << LINK_SHIFT);
            bool met = false;
            for (size_t k = goalLayer; k < end; ++k) {
                behind = room(fromGoal, goalFlooded);
                const int32_t c = behind[k];
                const uint8_t v0 = cellAt[c - 1], v1 = cellAt[c + 1], v2 = cellAt[c - stride],
                              v3 = cellAt[c + stride];
                if (!((v0 | v1 | v2 | v3) & (FROM_START | HELD))) {
                    const bool f0 = !(v0 & (FROM_GOAL | WALL)), f1 = !(v1 & (FROM_GOAL | WALL)),
                               f2 = !(v2 & (FROM_GOAL | WALL)), f3 = !(v3 & (FROM_GOAL | WALL));
                    cellAt[c - 1] = f0 ? static_cast<uint8_t>(v0 | layer) : v0;
                    cellAt[c + 1] = f1 ? static_cast<uint8_t>(v1 | layer) : v1;
                    cellAt[c - stride] = f2 ? static_cast<uint8_t>(v2 | layer) : v2;
                    cellAt[c + stride] = f3 ? static_cast<uint8_t>(v3 | layer) : v3;
                    behind[goalFlooded] = c - 1;
                    goalFlooded += f0;
                    behind[goalFlooded] = c + 1;
                    goalFlooded += f1;
                    behind[goalFlooded] = c - stride;
                    goalFlooded += f2;
                    behind[goalFlooded] = c + stride;
                    goalFlooded += f3;
                    continue;
                }
                for (int32_t s : step) {
                    const int32_t n = c + s;
                    const uint8_t v = cellAt[n];
                    if (v & (FROM_START | FROM_GOAL | STANDING)) {
                        if (v & FROM_GOAL)
                            continue;
                        if (v & FROM_START) {
                            cellAt[n] = static_cast<uint8_t>(v | FROM_GOAL);
                            met = true;
                            continue;
                        }
                        if (!Passable(walker, n)) {
                            if (v & HELD)
                                shutNear.push_back(n);
                            continue;
                        }
                    }
                    cellAt[n] = static_cast<uint8_t>(v | layer);
                    behind[goalFlooded++] = n;
                }
            }
            goalLayer = end;
            ++b;
            if (met) {
                for (size_t k = startLayer; k < startFlooded; ++k) {
                    if (cellAt[fromStart[k]] & FROM_GOAL) {
                        last = first = fromStart[k];
                        break;
                    }
                }
            }
        }
    }

    // Back from the last tile of the start's flood to the start, by the side
    // each was found from, written into the path from its end (the last
    // tile lies a - 1 steps out when the start's flood met the other, a when
    // the other's did); then forward from the first tile of the other's onto
    // the first neighbour one layer nearer, until the destination.
    const int32_t length = a + b;
    const Coordinates lastTile = TileOf(last);
    const size_t prefix = static_cast<size_t>(first == last ? a : a - 1);
    path.resize(path.size() + prefix);
    {
        auto out = path.end();
        int32_t t = last, x = lastTile.x, y = lastTile.y;
        while (t != origin) {
            *--out = Coordinates{x, y};
            const int side = (cellAt[t] & LINK) >> LINK_SHIFT;
            const int32_t unit = side & 2 ? stride : 1;
            t -= side & 1 ? unit : -unit;
            x -= DX[side];
            y -= DY[side];
        }
    }
    int32_t at = first, x = lastTile.x, y = lastTile.y;
    if (first != last) {
        const int32_t d = first - last;
        const int side = d == -1 ? 0 : d == 1 ? 1 : d < 0 ? 2 : 3;
        x += DX[side];
        y += DY[side];
        if (first == goalAt) {
            if (withGoal)
                path.push_back(goal);
            return length;
        }
        path.push_back(Coordinates{x, y});
    }
    for (int32_t k = b; k > 1; --k) { // at lies k steps from the destination
        const uint8_t wanted = static_cast<uint8_t>(FROM_GOAL | ((k - 1) % 3) << LINK_SHIFT);
        int side = 0;
        while ((cellAt[at + step[side]] & (FROM_START | FROM_GOAL | LINK)) != wanted)
            ++side;
        at += step[side];
        x += DX[side];
        y += DY[side];
        path.push_back(Coordinates{x, y});
    }
    if (withGoal)
        path.push_back(goal);
    return length;
}
