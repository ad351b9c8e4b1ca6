/*
 * Defines a one-tile building that wears down while powered.
 */
#include "objects/Ground.h"

namespace Building {

Ground::Ground(Coordinates tile) : Building(GROUND, tile, CoordinatesSize{1, 1}, "ground", 5) {}

void Ground::UpdateOnLevelChange()
{
    // Starting from 5 life, the fifth such call destroys it.
    if (powered)
        DealDamage(1);
}

} // namespace Building
