#pragma once
// A copper deposit that electrons gather from; it also links networks like a track.

#include "objects/Building.h"

namespace Building {

class Mine : public Building {
public:
    explicit Mine(Coordinates tile);
};

} // namespace Building
