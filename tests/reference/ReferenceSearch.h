#pragma once
// The route planner written out step by step, for comparisons with the game's
// search: an ordered map of records keyed by tile, a deque as the queue and
// another as the reversal stack, all made afresh by every call, and every
// lookup inserting a record. Slow on purpose; its results are the standard.

#include "frame/Types.h"
#include "objects/Character.h"

#include <cstdint>

namespace test {

// The search's record for one tile.
struct MoveInfo {
    Coordinates from{-1, -1};
    int32_t distance = -1; // -1: not found yet
};

// Plans unit's route to tile into unit.path, as GoTo does; without
// keepTargets it ends the unit's orders. Uses the level of the global game.
void ReferenceGoTo(Character::Character& unit, Coordinates tile, bool keepTargets);

// Planning toward a target as written: ReferenceGoTo to each of its tiles
// in row order until one leaves a path; none does, the order ends.
void ReferencePlanToward(Character::Character& unit, const Object& target);

// The two above as a unit's planner.
class ReferencePlanner : public Character::Character::RoutePlanner {
public:
    void GoTo(Character::Character& unit, Coordinates tile, bool keepTargets) override;
    void PlanToward(Character::Character& unit, const Object& target) override;
};

// While it lives, every unit plans with the reference planner.
class UseReferenceSearch {
public:
    UseReferenceSearch();
    ~UseReferenceSearch();
    UseReferenceSearch(const UseReferenceSearch&) = delete;
    UseReferenceSearch& operator=(const UseReferenceSearch&) = delete;

    static ReferencePlanner planner;

private:
    Character::Character::RoutePlanner* previous;
};

} // namespace test
