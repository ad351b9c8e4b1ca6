#pragma once
// The player's unit: walks, attacks and gathers copper on the player's orders.

#include "objects/Character.h"

namespace Character {

class Electron : public Character {
public:
    explicit Electron(Coordinates tile);
    ~Electron() override;
};

} // namespace Character
