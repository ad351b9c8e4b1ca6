#pragma once
// The hostile unit: takes no orders; every update it looks around for an
// electron to hunt, or a building when it has no target at all.

#include "objects/Character.h"

namespace Character {

class Oxygen : public Character {
public:
    explicit Oxygen(Coordinates tile);
    ~Oxygen() override;
    void Update(unsigned int elapsed) override;

    int32_t searchRadius = 5;
};

} // namespace Character
