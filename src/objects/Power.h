#pragma once
// The power station, two tiles high: a network reaching its upper tile from
// above is powered. A station that is also grounded is shorted and takes damage.

#include "objects/Building.h"

namespace Building {

class Power : public Building {
public:
    explicit Power(Coordinates tile);
    void UpdateOnLevelChange() override;
};

} // namespace Building
