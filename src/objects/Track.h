#pragma once
// A piece of copper track: links its neighbours into a network, shows its
// links as one of sixteen shapes, and burns out when its network is shorted.

#include "objects/Building.h"

namespace Building {

class Track : public Building {
public:
    explicit Track(Coordinates tile);
    void Update(unsigned int elapsed) override;
    void UpdateOnLevelChange() override;
};

} // namespace Building
