/*
 * Converts a building's tile and extent to the pixel units Object stores, and adds connection
 * markers after the base's own.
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

int Building::Markers(Marker (&out)[MAX_MARKERS]) const
{
    // The base writes at most one marker, so both flags together bring count to 3, exactly
    // MAX_MARKERS.
    int count = Object::Markers(out);
    if (grounded)
        out[count++] = {"grounded", 0};
    if (powered)
        out[count++] = {"powered", 0};
    return count;
}

} // namespace Building
