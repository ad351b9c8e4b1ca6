/*
 * Sets up a building of 2 by 2 tiles with 100 life.
 */
#include "objects/MCU.h"

namespace Building {

// The kind is qualified because plain MCU names the class here.
MCU::MCU(Coordinates tile) : Building(Building::MCU, tile, CoordinatesSize{2, 2}, "mcu", 100) {}

} // namespace Building
