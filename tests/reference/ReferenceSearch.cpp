/*
 * Plans a unit's path with a breadth-first search over the global game's level, and can install
 * that search as the planner units share. The free functions do the work and the planner class
 * forwards to them. Planning toward a target repeats the whole search tile by tile until the unit
 * has a path.
 */
#include "reference/ReferenceSearch.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Object.h"
#include "play/Game.h"

#include <deque>
#include <map>

namespace test {

void ReferenceGoTo(Character::Character& unit, Coordinates tile, bool keepTargets)
{
    if (!keepTargets) {
        unit.attackTarget = nullptr;
        unit.gatherTarget = nullptr;
    }
    Level* level = game->GetLevel();
    Coordinates start{unit.position.x / TILE_SIZE, unit.position.y / TILE_SIZE};

    // The step in progress is finished first; the new route starts where it leads.
    if (!unit.path.empty()) {
        Coordinates front = unit.path.front();
        unit.path.clear();
        // A remainder means the unit stands between two tiles, so its front tile must stay first
        // in the path; exactly on a tile, the old path is dropped whole.
        if (unit.position.x % TILE_SIZE != 0 || unit.position.y % TILE_SIZE != 0) {
            unit.path.push_back(front);
            start = front;
        }
    }

    // Used terrain with no object on it is refused, leaving at most the step in progress.
    if (level->IsTerrainUsed(tile) && level->GetObject(tile) == nullptr)
        return;

    auto passable = [&](Coordinates c) {
        return level->IsCoordinatesValid(c) &&
               (!level->IsTerrainUsed(c) || level->GetObject(c) == &unit);
    };

    // Breadth-first from start. Every tile met is recorded and queued;
    // passability is only tested when a tile leaves the queue.
    std::map<Coordinates, MoveInfo> table;
    std::deque<Coordinates> queue;
    table[start].from = start;
    table[start].distance = 0;
    queue.push_back(start);
    while (!queue.empty()) {
        Coordinates c = queue.front();
        queue.pop_front();
        // Off-map and blocked tiles do not spread. A blocked destination never reaches the break,
        // but keeps the record its neighbour made, which the read-back needs.
        if (!passable(c))
            continue;
        if (c == tile)
            break;
        int32_t d = table[c].distance + 1;
        const Coordinates neighbours[4] = {
            {c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
        for (Coordinates n : neighbours) {
            MoveInfo& info = table[n];
            // Each step costs 1, so the first tile to reach a neighbour keeps it, and queue order
            // settles ties.
            if (info.distance < 0 || info.distance > d) {
                info.from = c;
                info.distance = d;
                queue.push_back(n);
            }
        }
    }

    // The route read backward from the destination; a living building there
    // is left out, so the unit stops beside it.
    if (table[tile].distance > 0 && level->IsCoordinatesValid(table[tile].from)) {
        std::deque<Coordinates> stack;
        Coordinates t = tile;
        do {
            Object* o = level->GetObject(t);
            if (!(o && o->type == Object::BUILDING && o->life > 0))
                stack.push_back(t);
            // From (2,2) to (4,2) on open ground, (4,2) and (3,2) are stacked, then popped into
            // the path as (3,2), (4,2).
            t = table[t].from;
        } while (t != start);
        while (!stack.empty()) {
            unit.path.push_back(stack.back());
            stack.pop_back();
        }
    }
}

void ReferencePlanToward(Character::Character& unit, const Object& target)
{
    Coordinates top{target.position.x / TILE_SIZE, target.position.y / TILE_SIZE};
    int32_t columns = static_cast<int32_t>(target.size.w / TILE_SIZE);
    int32_t rows = static_cast<int32_t>(target.size.h / TILE_SIZE);
    // A target of 2 by 2 tiles at (8,8) is tried as (8,8), (9,8), (8,9), (9,9).
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            ReferenceGoTo(unit, Coordinates{top.x + c, top.y + r}, true);
            if (!unit.path.empty())
                return;
        }
    }
    unit.attackTarget = nullptr;
    unit.gatherTarget = nullptr;
}

void ReferencePlanner::GoTo(Character::Character& unit, Coordinates tile, bool keepTargets)
{
    ReferenceGoTo(unit, tile, keepTargets);
}

void ReferencePlanner::PlanToward(Character::Character& unit, const Object& target)
{
    ReferencePlanToward(unit, target);
}

ReferencePlanner UseReferenceSearch::planner;

// The old planner is saved before the body replaces it, so nested instances must be destroyed in
// reverse order.
UseReferenceSearch::UseReferenceSearch() : previous(Character::Character::routePlanner)
{
    Character::Character::routePlanner = &planner;
}

UseReferenceSearch::~UseReferenceSearch() { Character::Character::routePlanner = previous; }

} // namespace test
