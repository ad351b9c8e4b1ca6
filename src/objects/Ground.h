#pragma once
// The earth connection: a network reaching one through the tile above is
// grounded. A ground that is also powered is shorted and takes damage.

#include "objects/Building.h"

namespace Building {

class Ground : public Building {
public:
    explicit Ground(Coordinates tile);
    void UpdateOnLevelChange() override;
};

} // namespace Building
