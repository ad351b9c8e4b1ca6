/*
 * A building that loses one life at each level-change call while it is grounded.
 */
#include "objects/Power.h"

namespace Building {

Power::Power(Coordinates tile) : Building(POWER, tile, CoordinatesSize{1, 2}, "power2", 5) {}

void Power::UpdateOnLevelChange()
{
    if (grounded)
        DealDamage(1);
}

} // namespace Building
