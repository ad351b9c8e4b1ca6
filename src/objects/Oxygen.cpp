#include "objects/Oxygen.h"

#include "level/Level.h"
#include "objects/RunningGame.h"

namespace Character {

Oxygen::Oxygen(Coordinates tile) : Character(OXYGEN, Abilities{true, false}, tile, "oxygen", 2)
{
    searchRadius = 5;
    attackSound = "oxygen_attack.ogg";
}

Oxygen::~Oxygen() = default;

// The scan runs in growing squares of 2i x 2i tiles, i to the left and up and
// i - 1 to the right and down; each square repeats the smaller ones. The first
// electron met wins over any building; a building is taken only while the
// oxygen has no target at all.
void Oxygen::Update(unsigned int elapsed)
{
    if (life <= 0)
        return;
    Level* level = RunningGame::GetLevel();
    if (level && (!attackTarget || attackTarget->type != Object::CHARACTER)) {
        int32_t ox = Tile().x, oy = Tile().y;
        for (int32_t i = 1; i <= searchRadius; ++i) {
            for (int32_t dy = -i; dy <= i - 1; ++dy) {
                for (int32_t dx = -i; dx <= i - 1; ++dx) {
                    Coordinates t{ox + dx, oy + dy};
                    if (!level->IsTerrainUsed(t))
                        continue;
                    Object* o = level->GetObject(t);
                    if (!o)
                        continue;
                    if (o->type == Object::BUILDING) {
                        if (!attackTarget)
                            Attack(o);
                        continue;
                    }
                    if (o->AsCharacter()->characterType == ELECTRON) {
                        Attack(o);
                        Character::Update(elapsed);
                        return;
                    }
                }
            }
        }
    }
    Character::Update(elapsed);
}

} // namespace Character
