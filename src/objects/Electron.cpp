/*
 * Sets up a one-tile unit with 10 life that may attack and gather.
 */
#include "objects/Electron.h"

namespace Character {

Electron::Electron(Coordinates tile)
    : Character(ELECTRON, Abilities{true, true}, tile, "electron", 10)
{
    attackSound = "electron_attack.ogg";
}

Electron::~Electron() = default;

} // namespace Character
