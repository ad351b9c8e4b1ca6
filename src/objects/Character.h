#pragma once
// Base of the units: walks the level tile by tile along a planned path and
// carries at most one standing order, attack or gather. The targets are
// objects of the level, never owned; they stay valid after their death.

#include "objects/Object.h"

#include <deque>
#include <string>

namespace Character {

class Character : public Object {
public:
    enum Type : int32_t { ELECTRON = 0, OXYGEN = 1 };
    struct Abilities {
        bool canAttack;
        bool canGather;
    };

    Character(Type kind, Abilities can, Coordinates tile, std::string sheet, int32_t startLife);
    ~Character() override;

    void Attack(Object* target);
    void Gather(Object* target);
    // Plans a route to tile into path; without keepTargets it ends any order.
    void GoTo(Coordinates tile, bool keepTargets);
    void Update(unsigned int elapsed) override;
    // Whether GoTo(tile) or a standing order on target would find a way
    // there now (already there counts). Asks the level's search into a path
    // of its own: the unit and the map are left as they were.
    bool CanReach(Coordinates tile) const;
    bool CanReach(const Object& target) const;

    // How units plan. Null: the level's search; tests install a planner
    // written out step by step to compare the two.
    class RoutePlanner {
    public:
        virtual ~RoutePlanner();
        virtual void GoTo(Character& unit, Coordinates tile, bool keepTargets) = 0;
        // Plans toward the target's tiles in row order; drops the order when
        // none of them gives a path.
        virtual void PlanToward(Character& unit, const Object& target) = 0;
    };
    static RoutePlanner* routePlanner;

    Type characterType;
    Abilities abilities;
    std::deque<Coordinates> path; // front: the tile being walked to
    uint32_t speed = 100;         // pixels per second
    uint32_t moveTimer = 0;
    Object* attackTarget = nullptr;
    uint32_t attackRate = 1; // attacks per second
    uint32_t attackTimer = 0;
    int32_t attackDamage = 2;
    Object* gatherTarget = nullptr;
    uint32_t gatherInterval = 2000;
    uint32_t gatherAmount = 5;
    uint32_t gatherTimer = 0;
    std::string attackSound;

protected:
    void UpdateMovement();
    void UpdateAttack();
    void UpdateGather();

private:
    bool InReach(const Object* target) const;
    // See RoutePlanner::PlanToward.
    void PlanToward(const Object* target);
    // The tile GoTo starts from, after keeping the step in progress.
    Coordinates RestartPath();
};

} // namespace Character
