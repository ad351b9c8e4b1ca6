/*
 * Turns a track's surroundings into its picture and burns it out on a short. UpdateOnLevelChange
 * stores the neighbour mask as the sprite's frame number, and Update carries that number over to
 * the dead sprite, so the remains keep the shape.
 */
#include "objects/Track.h"

#include "level/Level.h"
#include "objects/RunningGame.h"

namespace Building {

Track::Track(Coordinates tile) : Building(TRACK, tile, CoordinatesSize{1, 1}, "track2", 4) {}

void Track::Update(unsigned int)
{
    if (life <= 0 || !grounded || !powered)
        return;
    SetLife(0, true);
    // Read before the assignment below replaces the sprite that holds it.
    unsigned int shape = sprite.GetFrame();
    sprite = Sprite("track2_dead", position, 0);
    sprite.SetFrame(shape);
}

void Track::UpdateOnLevelChange()
{
    Level* level = RunningGame::GetLevel();
    if (life <= 0 || !level)
        return;
    Coordinates tile = Tile();
    auto living = [&](Coordinates c) -> Building* {
        Object* o = level->GetObject(c);
        return o && o->life > 0 ? o->AsBuilding() : nullptr;
    };
    // Grounds and power stations link only from below, as the connection
    // pass reaches them.
    auto sideLink = [&](Coordinates c) {
        Building* b = living(c);
        return b && b->buildingType != GROUND && b->buildingType != POWER;
    };
    // Living tracks to the left and below give 1 + 8 = frame 9; a power station on the left would
    // add nothing.
    unsigned int mask = 0;
    if (sideLink({tile.x - 1, tile.y}))
        mask |= LINK_LEFT;
    if (sideLink({tile.x + 1, tile.y}))
        mask |= LINK_RIGHT;
    if (sideLink({tile.x, tile.y - 1}))
        mask |= LINK_UP;
    if (living({tile.x, tile.y + 1}))
        mask |= LINK_DOWN;
    sprite.SetFrame(mask);
}

} // namespace Building
