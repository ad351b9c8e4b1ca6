#pragma once
// A piece of copper track: links its neighbours into a network, shows its
// links as one of sixteen shapes, and burns out when its network is shorted.

#include "objects/Building.h"

namespace Building {

class Track : public Building {
public:
    // The neighbours a track links to, as bits of its frame number: frame k
    // of "track2.png" and "track2_dead.png" draws the links of mask k. The
    // asset generator (tools/assets/sprites.py) reads these values from here.
    enum Link : unsigned int { LINK_LEFT = 1, LINK_RIGHT = 2, LINK_UP = 4, LINK_DOWN = 8 };

    explicit Track(Coordinates tile);
    void Update(unsigned int elapsed) override;
    void UpdateOnLevelChange() override;
};

} // namespace Building
