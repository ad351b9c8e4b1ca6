/*
 * Works out which buildings are grounded and powered, and runs one whole level update on top of
 * that. The connection pass clears both flags, then floods outwards from each track and marks
 * everything it reached. The update lets the objects act on the flags of the previous pass,
 * recomputes them if level.changed is set, and then applies track shapes and damage. Last, it
 * drops finished objects and recounts the units. The order matters, because a short circuit found
 * in one update burns the tracks out in the next.
 */
#include "reference/ReferenceConnections.h"

#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "objects/Ground.h"
#include "objects/Power.h"
#include "objects/Track.h"
#include "sprites/Sprite.h"

#include <algorithm>
#include <queue>
#include <set>
#include <utility>
#include <vector>

namespace test {

namespace {

using Kind = Building::Building; // a building of any kind

// The occupant of (x, y) when it is a living building; null off the map too.
Kind* LivingBuildingAt(const Level& level, int32_t x, int32_t y)
{
    Object* o = level.GetObject(Coordinates{x, y});
    // A wreck with life 0 stays in the level's list, so it has to be ruled out here or it would
    // still conduct.
    if (!o || o->life <= 0 || o->type != Object::BUILDING)
        return nullptr;
    return static_cast<Kind*>(o);
}

// Each kind is hurt by the opposite flag: a ground by power, a power station by grounding. It
// costs 1 life per level change, not per frame.
void DamageFromFlags(Object* o)
{
    if (auto* ground = dynamic_cast<Building::Ground*>(o)) {
        if (ground->powered)
            ground->DealDamage(1);
    } else if (auto* power = dynamic_cast<Building::Power*>(o)) {
        if (power->grounded)
            power->DealDamage(1);
    }
}

// A living track looks at its four neighbours: a side link to any living
// building but a ground or a power station, a link down to any living one.
void TrackShape(Level& level, Building::Track& track)
{
    if (track.life <= 0)
        return;
    const int32_t x = track.position.x / TILE_SIZE, y = track.position.y / TILE_SIZE;
    auto sideLink = [&](int32_t nx, int32_t ny) {
        const Kind* b = LivingBuildingAt(level, nx, ny);
        return b && b->buildingType != Kind::GROUND && b->buildingType != Kind::POWER;
    };
    // The sum picks one of 16 frames: left 1, right 2, up 4, down 8. A track with links to the
    // left and below gets 1 + 8 = frame 9.
    unsigned int mask = 0;
    if (sideLink(x - 1, y))
        mask += 1;
    if (sideLink(x + 1, y))
        mask += 2;
    if (sideLink(x, y - 1))
        mask += 4;
    if (LivingBuildingAt(level, x, y + 1))
        mask += 8;
    track.sprite.SetFrame(mask);
}

// Grounded and powered both: the track dies where it stands and keeps its shape.
void BurnOut(Building::Track& track)
{
    if (track.life <= 0 || !track.grounded || !track.powered)
        return;
    track.SetLife(0, true);
    // Has to be read before the new sprite replaces the one that holds it.
    const unsigned int shape = track.sprite.GetFrame();
    track.sprite = Sprite("track2_dead", track.position, 0);
    track.sprite.SetFrame(shape);
}

} // namespace

// Only tracks start a flood, so a building that no track reaches keeps both flags false even when
// it stands on a ground.
void ReferenceConnections(Level& level)
{
    for (Object* o : level.objects) {
        if (o->type != Object::BUILDING)
            continue;
        auto* b = static_cast<Kind*>(o);
        b->grounded = false;
        b->powered = false;
    }

    // Never cleared between starts, so a track reached earlier yields an empty group and changes
    // nothing. The order of the objects can matter: with track A left of a ground and track B on
    // top of it, starting from A grounds both, but starting from B uses up the ground's tile and
    // leaves A ungrounded.
    std::set<std::pair<int32_t, int32_t>> visited; // (y, x), the whole pass
    for (size_t k = 0; k < level.objects.size(); ++k) {
        Object* start = level.objects[k];
        if (start->type != Object::BUILDING ||
            static_cast<Kind*>(start)->buildingType != Kind::TRACK)
            continue;

        std::queue<std::pair<int32_t, int32_t>> queue; // (x, y)
        const int32_t left = start->position.x / TILE_SIZE, top = start->position.y / TILE_SIZE;
        const int32_t rows = int32_t(start->size.h / TILE_SIZE);
        const int32_t columns = int32_t(start->size.w / TILE_SIZE);
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t j = 0; j < columns; ++j)
                queue.push({left + j, top + i});

        std::vector<Kind*> group;
        bool groundFound = false, powerFound = false;
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop();
            if (!level.IsCoordinatesValid(Coordinates{x, y}))
                continue;
            Kind* b = LivingBuildingAt(level, x, y);
            if (!b)
                continue;
            // Marked only once a living building is found, and each such tile spreads once, which
            // ends the loop. The pair is stored as (y, x), the reverse of the queue.
            if (!visited.insert({y, x}).second)
                continue;
            group.push_back(b);
            // Tracks and mines pass the connection on in four directions, a ground or power
            // station only upwards, and an MCU not at all. Two tracks on either side of a ground
            // are therefore not joined through it.
            switch (b->buildingType) {
            case Kind::TRACK:
            case Kind::MINE:
                queue.push({x, y - 1});
                queue.push({x - 1, y});
                queue.push({x + 1, y});
                queue.push({x, y + 1});
                break;
            case Kind::GROUND:
            case Kind::POWER:
                queue.push({x, y - 1});
                break;
            case Kind::MCU:
                break;
            }
            // Only contact from above counts: a ground beside a track joins the group but does not
            // ground it. The second test skips the lower tiles of a building more than one tile
            // high.
            const Kind* below = LivingBuildingAt(level, x, y + 1);
            if (below && below != b) {
                groundFound = groundFound || below->buildingType == Kind::GROUND;
                powerFound = powerFound || below->buildingType == Kind::POWER;
            }
        }
        // One contact anywhere serves the whole group, and both flags may be set together, which
        // is the short circuit BurnOut looks for.
        for (Kind* member : group) {
            if (groundFound)
                member->grounded = true;
            if (powerFound)
                member->powered = true;
        }
    }
}

void ReferenceLevelUpdate(Level& level, unsigned int elapsed)
{
    // The size is read afresh each time, so an object appended during the loop is still updated in
    // this pass.
    for (size_t i = 0; i < level.objects.size(); ++i) {
        Object* o = level.objects[i];
        if (auto* track = dynamic_cast<Building::Track*>(o))
            BurnOut(*track);
        else
            o->Update(elapsed);
    }

    for (Sprite& s : level.oneShotSprites)
        s.Update(elapsed);
    level.oneShotSprites.erase(std::remove_if(level.oneShotSprites.begin(), level.oneShotSprites.end(),
                                              [](const Sprite& s) { return s.IsFinished(); }),
                               level.oneShotSprites.end());

    // The flags must be complete before the loop below, since grounds and power stations take
    // their damage from them.
    if (level.changed) {
        ReferenceConnections(level);
        for (size_t i = 0; i < level.objects.size(); ++i) {
            Object* o = level.objects[i];
            if (auto* track = dynamic_cast<Building::Track*>(o))
                TrackShape(level, *track);
            else if (dynamic_cast<Building::Ground*>(o) || dynamic_cast<Building::Power*>(o))
                DamageFromFlags(o);
            else
                o->UpdateOnLevelChange();
        }
        // Cleared after the loop, so a change flagged by an object inside it does not start
        // another pass.
        level.changed = false;
    }

    // Only a negative life removes an object; wrecks at 0 stay. The pointers are dropped from the
    // list without deleting the objects.
    level.objects.erase(std::remove_if(level.objects.begin(), level.objects.end(),
                                       [](const Object* o) { return o->life < 0; }),
                        level.objects.end());
    level.oxygenCount = 0;
    level.electronCount = 0;
    for (const Object* o : level.objects) {
        if (o->life == 0 || o->type != Object::CHARACTER)
            continue;
        const auto kind = static_cast<const Character::Character*>(o)->characterType;
        if (kind == Character::Character::ELECTRON)
            ++level.electronCount;
        else if (kind == Character::Character::OXYGEN)
            ++level.oxygenCount;
    }
}

} // namespace test
