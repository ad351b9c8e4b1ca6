#pragma once
// Base of the immobile map objects. Records the kind and the two connection
// flags that the level's connection pass writes, and shows a marker per flag.

#include "objects/Object.h"

namespace Building {

class Building : public Object {
public:
    enum Type : int32_t { TRACK = 0, GROUND = 1, POWER = 2, MINE = 3, MCU = 4 };

    Building(Type kind, Coordinates tile, CoordinatesSize extent, std::string sheet,
             int32_t startLife);

    int Markers(Marker (&out)[MAX_MARKERS]) const override;

    Type buildingType;
    bool grounded = false;
    bool powered = false;
};

} // namespace Building
