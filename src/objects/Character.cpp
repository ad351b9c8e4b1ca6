/*
 * Runs a unit's orders and its walking. An order only stores a target; each Update then either
 * acts on it when it is in reach or plans a route toward it, and afterwards moves the unit along
 * path one pixel per movement tick. Planning goes through the level's path search unless a planner
 * is installed, and it keeps a step already in progress. The reachability queries follow the same
 * start and target rules but search into a local route, so they can be asked at any time.
 */
#include "objects/Character.h"

#include "frame/Audio.h"
#include "level/Level.h"
#include "level/PathSearch.h"
#include "objects/Building.h"
#include "objects/RunningGame.h"

#include <cstdlib>

namespace Character {

Character::Character(Type kind, Abilities can, Coordinates tile, std::string sheet,
                     int32_t startLife)
    : Object(Object::CHARACTER, Position{tile.x * TILE_SIZE, tile.y * TILE_SIZE},
             Size{TILE_SIZE, TILE_SIZE}, sheet, startLife),
      characterType(kind), abilities(can)
{}

Character::~Character() = default;

Character::RoutePlanner::~RoutePlanner() = default;

Character::RoutePlanner* Character::routePlanner = nullptr;

void Character::Attack(Object* target)
{
    // A refused order returns before anything is written, so the previous order stands. An
    // accepted one clears the other target, which keeps at most one of the two set.
    if (!abilities.canAttack || target == this)
        return;
    attackTarget = target;
    gatherTarget = nullptr;
}

void Character::Gather(Object* target)
{
    if (!abilities.canGather)
        return;
    const Building::Building* mine = target->AsBuilding();
    if (!mine || mine->buildingType != Building::Building::MINE)
        return;
    attackTarget = nullptr;
    gatherTarget = target;
}

// Empties path but keeps its front tile when the unit stands between two tiles, and returns the
// tile the new route has to start from. The unit then finishes the step under way instead of
// turning off the grid halfway. On an exact tile position nothing is kept and the start is the
// unit's own tile.
Coordinates Character::RestartPath()
{
    Coordinates start = Tile();
    if (path.empty())
        return start;
    Coordinates front = path.front();
    path.clear();
    if (position.x % TILE_SIZE != 0 || position.y % TILE_SIZE != 0) {
        path.push_back(front);
        start = front;
    }
    return start;
}

void Character::GoTo(Coordinates tile, bool keepTargets)
{
    if (routePlanner) {
        routePlanner->GoTo(*this, tile, keepTargets);
        return;
    }
    Level* level = RunningGame::GetLevel();
    if (!level)
        return;
    if (!keepTargets) {
        attackTarget = nullptr;
        gatherTarget = nullptr;
    }
    // The old route is dropped before the wall test, so an order onto a bare wall stops the unit
    // once its current step is done.
    Coordinates start = RestartPath();
    if (level->IsBareWall(tile))
        return;
    level->GetPathSearch().Find(this, start, &tile, 1, path);
}

void Character::PlanToward(const Object* target)
{
    if (routePlanner) {
        routePlanner->PlanToward(*this, *target);
        return;
    }
    Level* level = RunningGame::GetLevel();
    if (!level)
        return;
    Coordinates top = target->Tile();
    int32_t columns = target->Columns();
    int32_t rows = target->Rows();

    // A step in progress is kept by the first call already, so the first tile
    // decides; otherwise every call starts from the same tile on the same map,
    // and one search answers for all of the target's tiles.
    if (rows <= 0 || columns <= 0) {
        attackTarget = nullptr;
        gatherTarget = nullptr;
        return;
    }
    // Read before RestartPath, which empties path and would lose the step in progress.
    bool between = position.x % TILE_SIZE != 0 || position.y % TILE_SIZE != 0;
    if (between && !path.empty()) {
        GoTo(top, true);
        return;
    }
    Coordinates start = RestartPath();
    Coordinates tiles[PathSearch::MAX_TARGETS];
    int count = 0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            Coordinates tile{top.x + c, top.y + r};
            if (level->IsBareWall(tile))
                continue; // GoTo plans nothing toward such a tile
            // The buffer is full: search this batch and go on only if it gave no path. Larger
            // targets are thus tried in batches of MAX_TARGETS, in row order, and an earlier batch
            // wins over a later one.
            if (count == PathSearch::MAX_TARGETS) {
                level->GetPathSearch().Find(this, start, tiles, count, path);
                if (!path.empty())
                    return;
                count = 0;
            }
            tiles[count++] = tile;
        }
    }
    if (count > 0)
        level->GetPathSearch().Find(this, start, tiles, count, path);
    // Also reached when every tile was a bare wall and no search ran. Dropping the order keeps
    // Update from planning the same hopeless route on every call.
    if (path.empty()) {
        attackTarget = nullptr;
        gatherTarget = nullptr;
    }
}

// The start GoTo and PlanToward would take, as RestartPath finds it.
static Coordinates PlanStart(const Character& unit)
{
    const bool between = unit.position.x % TILE_SIZE != 0 || unit.position.y % TILE_SIZE != 0;
    return between && !unit.path.empty() ? unit.path.front() : unit.Tile();
}

bool Character::CanReach(Coordinates tile) const
{
    Level* level = RunningGame::GetLevel();
    if (!level)
        return false;
    const Coordinates start = PlanStart(*this);
    if (start.x == tile.x && start.y == tile.y)
        return true;
    if (level->IsBareWall(tile))
        return false;
    std::deque<Coordinates> route;
    if (level->GetPathSearch().Find(this, start, &tile, 1, route))
        return true;
    // A living building's tile is left out of its own route, so from a
    // neighbour the route is empty: the unit is there already.
    const Object* o = level->GetObject(tile);
    // The sum of both distances is 1 only for a side neighbour: from (4,7) the tile (5,7) gives 1,
    // while the diagonal (5,8) gives 2 and does not count.
    return o && o->life > 0 && o->AsBuilding() &&
           std::abs(start.x - tile.x) + std::abs(start.y - tile.y) == 1;
}

bool Character::CanReach(const Object& target) const
{
    // Update plans only for targets out of reach, so one already in reach needs no route.
    if (InReach(&target))
        return true;
    Level* level = RunningGame::GetLevel();
    if (!level || target.Rows() <= 0 || target.Columns() <= 0)
        return false;
    const bool between = position.x % TILE_SIZE != 0 || position.y % TILE_SIZE != 0;
    if (between && !path.empty())
        return CanReach(target.Tile()); // PlanToward heads for the top tile then
    for (int32_t r = 0; r < target.Rows(); ++r)
        for (int32_t c = 0; c < target.Columns(); ++c)
            if (CanReach(Coordinates{target.Tile().x + c, target.Tile().y + r}))
                return true;
    return false;
}

bool Character::InReach(const Object* target) const
{
    int32_t ux = Tile().x, uy = Tile().y;
    int32_t tx = target->Tile().x, ty = target->Tile().y;
    int32_t tw = target->Columns(), th = target->Rows();
    return tx - 1 <= ux && ux <= tx + tw + 1 && ty - 1 <= uy && uy <= ty + th + 1;
}

void Character::Update(unsigned int elapsed)
{
    if (life <= 0)
        return;
    sprite.Update(elapsed);

    if (attackTarget) {
        if (InReach(attackTarget)) {
            // Integer milliseconds per attack, so attackRate must lie between 1 and 1000: 0 would
            // divide by zero, and a larger rate gives an interval of 0 that the loop below never
            // gets past.
            uint32_t interval = 1000 / attackRate;
            attackTimer += elapsed;
            // A long frame delivers several attacks: at rate 1 an elapsed of 2500 strikes twice
            // and leaves 500 in the timer. If the target dies partway, the remaining passes find
            // no target and only use up time.
            while (attackTimer >= interval) {
                attackTimer -= interval;
                UpdateAttack();
            }
        } else {
            PlanToward(attackTarget);
        }
    } else if (gatherTarget) {
        if (InReach(gatherTarget)) {
            gatherTimer += elapsed;
            while (gatherTimer >= gatherInterval) {
                gatherTimer -= gatherInterval;
                UpdateGather();
            }
        } else {
            PlanToward(gatherTarget);
        }
    } else {
        attackTimer = 0;
        gatherTimer = 0;
    }

    // At the default speed of 100 this is 10 ms per pixel. The division truncates, so 300 gives 3
    // ms, about 333 pixels per second. The range of 1 to 1000 applies here too.
    uint32_t interval = 1000 / speed;
    moveTimer += elapsed;
    while (moveTimer >= interval) {
        if (path.empty()) {
            // Idle time is thrown away; otherwise a unit that had stood still would leap forward
            // as soon as it got a route.
            moveTimer = 0;
            break;
        }
        moveTimer -= interval;
        UpdateMovement();
    }
}

void Character::UpdateMovement()
{
    if (path.empty())
        return;
    Position goal{path.front().x * TILE_SIZE, path.front().y * TILE_SIZE};
    // Arrival takes a tick of its own: the tile is removed now and the next step starts at the
    // following tick.
    if (position.x == goal.x && position.y == goal.y) {
        path.pop_front();
        return;
    }
    Level* level = RunningGame::GetLevel();
    if (!level)
        return;
    Position next = position;
    // Only one axis changes per tick, x before y, so between side-by-side tiles the unit never
    // covers more than two.
    if (next.x != goal.x)
        next.x += next.x < goal.x ? 1 : -1;
    else
        next.y += next.y < goal.y ? 1 : -1;

    // The tiles under the unit's first and last pixel after the step; they are the same tile when
    // it stands exactly on one.
    Coordinates a{next.x / TILE_SIZE, next.y / TILE_SIZE};
    Coordinates b{(next.x + static_cast<int32_t>(size.w) - 1) / TILE_SIZE,
                  (next.y + static_cast<int32_t>(size.h) - 1) / TILE_SIZE};
    for (Coordinates c : {a, b}) {
        if (level->IsTerrainUsed(c)) {
            Object* other = level->GetObject(c);
            if (other && other != this)
                return; // wait: the same step is tried at the next tick
        }
    }
    Coordinates oldA = Tile();
    Coordinates oldB{(position.x + static_cast<int32_t>(size.w) - 1) / TILE_SIZE,
                     (position.y + static_cast<int32_t>(size.h) - 1) / TILE_SIZE};
    // Clear first, then write: old and new tiles overlap during a step, and the reverse order
    // would wipe the unit from a tile it still covers.
    level->SetObject(oldA, nullptr);
    level->SetObject(oldB, nullptr);
    level->SetObject(a, this);
    level->SetObject(b, this);
    position = next;
}

void Character::UpdateAttack()
{
    if (!attackTarget)
        return;
    attackTarget->DealDamage(attackDamage);
    PlaySound(attackSound);
    // The strike may have killed the target; letting go of it here ends the order, so the next
    // Update does not chase remains.
    if (attackTarget->life <= 0)
        attackTarget = nullptr;
}

void Character::UpdateGather()
{
    if (!gatherTarget)
        return;
    // The amount comes from the unit alone and nothing is taken from the mine, so gathering goes
    // on until the order changes.
    RunningGame::AddCopper(gatherAmount);
    if (Level* level = RunningGame::GetLevel())
        level->AddOneShotSprite("spark", gatherTarget->Tile());
}

} // namespace Character
