/*
 * Turns a building's tile position and extent into the pixels that Object works with, and draws up
 * to two connection markers over its picture.
 */
#include "objects/Building.h"

namespace Building {

Building::Building(Type kind, Coordinates tile, CoordinatesSize extent, std::string sheet,
                   int32_t startLife)
    : Object(Object::BUILDING, Position{tile.x * TILE_SIZE, tile.y * TILE_SIZE},
             Size{static_cast<uint32_t>(extent.w) * TILE_SIZE,
                  static_cast<uint32_t>(extent.h) * TILE_SIZE},
             sheet, startLife),
      buildingType(kind)
{
    deathSound = "building_destroyed.ogg";
}

void Building::Draw(SDL_Surface* target, Position camera)
{
    Object::Draw(target, camera);
    // The markers come after the base drawing so that they lie on top of it.
    if (grounded)
        Sprite("grounded", position, 0).Draw(target, camera);
    if (powered)
        Sprite("powered", position, 0).Draw(target, camera);
}

} // namespace Building
