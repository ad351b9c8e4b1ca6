#pragma once
// The route search and the unit planning as they were before the compact
// search (commit 2bc4572), frozen here so that the benchmarks measure the game against them in
// the same run. Same results as the game's; only the cost differs.

#include "frame/Types.h"
#include "objects/Character.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class Level;
class Object;

namespace bench {

class OldPathSearch {
public:
    static constexpr int MAX_TARGETS = 8;

    explicit OldPathSearch(const Level& map);

    bool Find(const Object* walker, Coordinates start, const Coordinates* targets, int count,
              std::deque<Coordinates>& path);
    // What its tables hold, in bytes.
    size_t Bytes() const;

private:
    const Level& level;
    std::vector<uint8_t> seen;
    std::vector<int32_t> from;
    std::vector<int32_t> queue;
    std::vector<int32_t> queueX;
    std::vector<int32_t> route;
    uint8_t pass = 0;
};

// GoTo and planning toward a target as the game did them, over OldPathSearch
// (one per level, made on first use).
class OldPlanner : public Character::Character::RoutePlanner {
public:
    void GoTo(Character::Character& unit, Coordinates tile, bool keepTargets) override;
    void PlanToward(Character::Character& unit, const Object& target) override;
    size_t Bytes() const { return search ? search->Bytes() : 0; }

private:
    OldPathSearch& Search();
    const Level* searched = nullptr;
    std::unique_ptr<OldPathSearch> search;
};

// While it lives, every unit plans with the old form.
class UseOldSearch {
public:
    UseOldSearch();
    ~UseOldSearch();
    UseOldSearch(const UseOldSearch&) = delete;
    UseOldSearch& operator=(const UseOldSearch&) = delete;

    static OldPlanner planner;

private:
    Character::Character::RoutePlanner* previous;
};

} // namespace bench
