/*
 * Sets up the 2 by 2 tile building that Character::Gather accepts.
 */
#include "objects/Mine.h"

namespace Building {

Mine::Mine(Coordinates tile) : Building(MINE, tile, CoordinatesSize{2, 2}, "mine", 1000) {}

} // namespace Building
