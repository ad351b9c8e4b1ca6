#pragma once
// The microcontroller: once both grounded and powered it builds electrons.
// It joins every network that touches it without linking them together.

#include "objects/Building.h"

namespace Building {

class MCU : public Building {
public:
    explicit MCU(Coordinates tile);
};

} // namespace Building
