#include "objects/Oxygen.h"

#include "level/Level.h"
#include "objects/RunningGame.h"

#include <algorithm>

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
// oxygen has no target at all. A tile lies first in the square of ring
// max(-dx, dx + 1, -dy, dy + 1), and each square is read row by row, so the
// first of a kind met is the one of the smallest ring and, within it, the
// first row by row: one pass over the largest square, reading the grids,
// finds both. The pass reads the level's occupied bits a word at a time and
// the grids only where a tile has an occupant, left to right: a crowd's
// squares then cost a few words each, not a line of pointers per row.
void Oxygen::Update(unsigned int elapsed)
{
    if (life <= 0)
        return;
    Level* level = RunningGame::GetLevel();
    if (level && (!attackTarget || attackTarget->type != Object::CHARACTER) && searchRadius > 0) {
        const int32_t ox = Tile().x, oy = Tile().y, width = static_cast<int32_t>(level->width);
        const int32_t top = std::max(oy - searchRadius, 0), left = std::max(ox - searchRadius, 0);
        const int32_t bottom = std::min(oy + searchRadius - 1, static_cast<int32_t>(level->height) - 1);
        const int32_t right = std::min(ox + searchRadius - 1, width - 1);
        const uint8_t* const used = level->TerrainUsed().data();
        Object* const* const grid = level->ObjectGrid().data();
        const uint64_t* const held = level->HeldBits().data();
        const size_t words = level->HeldWordsPerRow();
        Object *electron = nullptr, *building = nullptr;
        int32_t electronRing = searchRadius + 1, buildingRing = searchRadius + 1;
        for (int32_t y = top; y <= bottom && left <= right; ++y) {
            const int32_t dy = y - oy, rowRing = std::max(-dy, dy + 1);
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
            const uint64_t* const heldRow = held + static_cast<size_t>(y) * words;
            for (int32_t word = left / 64; word <= right / 64; ++word) {
                uint64_t bits = heldRow[word];
                if (word == left / 64)
                    bits &= ~uint64_t(0) << (left % 64);
                if (word == right / 64 && right % 64 != 63)
                    bits &= (uint64_t(1) << (right % 64 + 1)) - 1;
                for (; bits != 0; bits &= bits - 1) {
                    const int32_t x = word * 64 + __builtin_ctzll(bits);
                    Object* o = grid[row + static_cast<size_t>(x)];
                    if (!(used[row + static_cast<size_t>(x)] || o->life > 0))
                        continue;
                    const int32_t dx = x - ox, ring = std::max({rowRing, -dx, dx + 1});
                    if (o->type == Object::BUILDING) {
                        if (ring < buildingRing) {
                            building = o;
                            buildingRing = ring;
                        }
                    } else if (ring < electronRing) {
                        const Character* unit = o->AsCharacter();
                        if (unit && unit->characterType == ELECTRON) {
                            electron = o;
                            electronRing = ring;
                        }
                    }
                }
            }
        }
        if (electron)
            Attack(electron);
        else if (building && !attackTarget)
            Attack(building);
    }
    Character::Update(elapsed);
}

} // namespace Character
