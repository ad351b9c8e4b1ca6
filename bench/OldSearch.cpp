/*
 * Plans unit routes with a breadth-first flood over the level's tiles. The planner turns a
 * destination tile or a target object's tiles into goals, picks the tile to start from, and has
 * the search append its steps to the unit's path. The search reuses its tables from call to call
 * and is rebuilt when the game's level changes. A guard object installs the shared planner in the
 * characters' static hook until it is destroyed.
 */
#include "OldSearch.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Object.h"
#include "play/Game.h"

#include <algorithm>

namespace bench {

OldPathSearch::OldPathSearch(const Level& map) : level(map) {}

size_t OldPathSearch::Bytes() const
{
    return seen.capacity() + (from.capacity() + queue.capacity() + queueX.capacity() + route.capacity()) * 4;
}


// Appends to path without clearing it, and returns false with path untouched when no goal yields a
// step. Goals are tried in the order given, not by distance.
bool OldPathSearch::Find(const Object* walker, Coordinates start, const Coordinates* targets,
                      int count, std::deque<Coordinates>& path)
{
    if (!level.IsCoordinatesValid(start) || count <= 0)
        return false;
    const int32_t width = static_cast<int32_t>(level.width);
    const size_t cells = static_cast<size_t>(level.width) * level.height;
    if (seen.size() != cells) {
        seen.assign(cells, 0);
        from.assign(cells, -1);
        queue.assign(cells, 0);
        queueX.assign(cells, 0);
        pass = 0;
    }
    // A new number makes all earlier marks stale without clearing the table. After 255 searches
    // the byte wraps to 0, the value of untouched tiles, so the table is refilled and numbering
    // restarts at 1.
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

    // Locals, so that the stores below cannot make the compiler reload them.
    const int32_t last = static_cast<int32_t>(cells) - width;
    const uint8_t mark = pass;
    uint8_t* const seenAt = seen.data();
    int32_t* const fromAt = from.data();
    int32_t* const queueAt = queue.data();
    int32_t* const queueXAt = queueX.data();
    const uint8_t* const usedAt = level.TerrainUsed().data();
    Object* const* const gridAt = level.ObjectGrid().data();
    auto passable = [&](int32_t index) {
        const Object* occupant = gridAt[index];
        bool used = usedAt[index] || (occupant && occupant->life > 0);
        return !used || occupant == walker;
    };

    size_t head = 0, tail = 0;
    if (passable(origin)) {
        queueAt[tail] = origin;
        queueXAt[tail++] = start.x;
    }
    // Left, right, up, down; a tile keeps the first tile that found it.
    int32_t c = 0;
    auto visit = [&](int32_t n, int32_t nx) {
        if (seenAt[n] == mark)
            return;
        seenAt[n] = mark;
        fromAt[n] = c;
        for (int i = 0; i < count; ++i)
            if (goal[i] == n)
                --remaining;
        // A blocked tile is marked and linked but not queued, so a goal held by another unit can
        // be reached while no route runs through it.
        if (passable(n)) {
            queueAt[tail] = n;
            queueXAt[tail++] = nx;
        }
    };
    while (head < tail && remaining > 0) {
        c = queueAt[head];
        const int32_t cx = queueXAt[head++];
        if (cx > 0)
            visit(c - 1, cx - 1);
        if (cx + 1 < width)
            visit(c + 1, cx + 1);
        if (c >= width)
            visit(c - width, cx);
        // The bottom row has nothing below it: on a 4 by 3 board last is 8, so tile 7 steps down
        // to 11 and tile 8 does not.
        if (c < last)
            visit(c + width, cx);
    }

    for (int i = 0; i < count; ++i) {
        int32_t t = goal[i];
        if (t == origin || seen[t] != pass)
            continue;
        route.clear();
        do {
            Object* occupant = level.ObjectGrid()[t];
            // Tiles of a standing building are left out, so the route stops beside it. If that
            // leaves nothing, the next goal is tried.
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

namespace {

Coordinates RestartPath(Character::Character& unit)
{
    Coordinates start{unit.position.x / TILE_SIZE, unit.position.y / TILE_SIZE};
    if (unit.path.empty())
        return start;
    Coordinates front = unit.path.front();
    unit.path.clear();
    // Between two tiles the unit has to finish its step: the front tile stays in the path and the
    // search starts there, since Find leaves the start out of its route.
    if (unit.position.x % TILE_SIZE != 0 || unit.position.y % TILE_SIZE != 0) {
        unit.path.push_back(front);
        start = front;
    }
    return start;
}

} // namespace

OldPathSearch& OldPlanner::Search()
{
    const Level* level = game->GetLevel();
    if (!search || searched != level) {
        search = std::make_unique<OldPathSearch>(*level);
        searched = level;
    }
    return *search;
}

void OldPlanner::GoTo(Character::Character& unit, Coordinates tile, bool keepTargets)
{
    if (!keepTargets) {
        unit.attackTarget = nullptr;
        unit.gatherTarget = nullptr;
    }
    Level* level = game->GetLevel();
    Coordinates start = RestartPath(unit);
    // Blocked terrain without an object is refused after the old path was cut, so at most the
    // current step remains.
    if (level->IsTerrainUsed(tile) && !level->GetObject(tile))
        return;
    Search().Find(&unit, start, &tile, 1, unit.path);
}

void OldPlanner::PlanToward(Character::Character& unit, const Object& target)
{
    Level* level = game->GetLevel();
    Coordinates top{target.position.x / TILE_SIZE, target.position.y / TILE_SIZE};
    int32_t columns = static_cast<int32_t>(target.size.w / TILE_SIZE);
    int32_t rows = static_cast<int32_t>(target.size.h / TILE_SIZE);
    if (rows <= 0 || columns <= 0) {
        unit.attackTarget = nullptr;
        unit.gatherTarget = nullptr;
        return;
    }
    bool between = unit.position.x % TILE_SIZE != 0 || unit.position.y % TILE_SIZE != 0;
    // In mid-step the search aims at the target's top left tile alone, and a failure leaves both
    // targets set.
    if (between && !unit.path.empty()) {
        GoTo(unit, top, true);
        return;
    }
    Coordinates start = RestartPath(unit);
    Coordinates tiles[OldPathSearch::MAX_TARGETS];
    int count = 0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            Coordinates tile{top.x + c, top.y + r};
            if (level->IsTerrainUsed(tile) && !level->GetObject(tile))
                continue;
            // A full batch is searched before another tile is added: with nine usable tiles, eight
            // go first and the ninth follows if they gave no route.
            if (count == OldPathSearch::MAX_TARGETS) {
                Search().Find(&unit, start, tiles, count, unit.path);
                if (!unit.path.empty())
                    return;
                count = 0;
            }
            tiles[count++] = tile;
        }
    }
    if (count > 0)
        Search().Find(&unit, start, tiles, count, unit.path);
    // RestartPath left the path empty here, so an empty path now means that no search found a way.
    if (unit.path.empty()) {
        unit.attackTarget = nullptr;
        unit.gatherTarget = nullptr;
    }
}

OldPlanner UseOldSearch::planner;

UseOldSearch::UseOldSearch() : previous(Character::Character::routePlanner)
{
    Character::Character::routePlanner = &planner;
}

// Guards that overlap must end in reverse order, or an outdated planner is put back.
UseOldSearch::~UseOldSearch() { Character::Character::routePlanner = previous; }

} // namespace bench
