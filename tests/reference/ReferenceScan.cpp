/*
 * Walks growing squares around the oxygen's tile, attacking a building only while there is no
 * target, and stops at the first electron, which it attacks in any case.
 */
#include "reference/ReferenceScan.h"

#include "level/Level.h"
#include "objects/Oxygen.h"
#include "objects/RunningGame.h"

namespace test {

void ReferenceOxygenScan(Character::Oxygen& oxygen)
{
    Level* level = RunningGame::GetLevel();
    if (!level || oxygen.life <= 0 || (oxygen.attackTarget && oxygen.attackTarget->type == Object::CHARACTER))
        return;
    const int32_t ox = oxygen.position.x / TILE_SIZE, oy = oxygen.position.y / TILE_SIZE;
    for (int32_t i = 1; i <= oxygen.searchRadius; ++i) {
        // The square is lopsided: for i = 1 the offsets are -1 and 0, four tiles in all, and +1
        // first appears at i = 2.
        for (int32_t dy = -i; dy <= i - 1; ++dy) {
            for (int32_t dx = -i; dx <= i - 1; ++dx) {
                Coordinates t{ox + dx, oy + dy};
                if (!level->IsTerrainUsed(t))
                    continue;
                Object* o = level->GetObject(t);
                if (!o)
                    continue;
                if (o->type == Object::BUILDING) {
                    if (!oxygen.attackTarget)
                        oxygen.Attack(o);
                    // The scan goes on after a building, since an electron further out still takes
                    // precedence.
                    continue;
                }
                if (static_cast<Character::Character*>(o)->characterType == Character::Character::ELECTRON) {
                    oxygen.Attack(o);
                    return;
                }
            }
        }
    }
}

} // namespace test
