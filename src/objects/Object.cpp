/*
 * Holds what all map objects share: drawing with markers, measuring what is drawn, and the passage
 * between life and death. Damage goes through SetLife, which stores the new life first and then
 * updates the level's cells and the picture to match. Draw and DrawnExtent both take their markers
 * from the virtual Markers, so a subclass that adds one changes both together.
 */
#include "objects/Object.h"

#include "frame/Audio.h"
#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "objects/RunningGame.h"
#include "sprites/SpriteInfo.h"

#include <algorithm>

Object::Object(Type kind, Position at, Size extent, std::string sheet, int32_t startLife)
    : type(kind), position(at), size(extent), sprite(sheet, at, 0), spriteName(sheet),
      life(startLife), maxLife(startLife)
{}

Object::~Object() = default;

void Object::Update(unsigned int) {}

void Object::Update(SDL_Event&) {}

void Object::UpdateOnLevelChange() {}

void Object::Draw(SDL_Surface* target, Position camera)
{
    // Movement writes position directly, so the sprite has to be brought up to date before each
    // drawing.
    sprite.SetPosition(position);
    sprite.Draw(target, camera);
    Marker markers[MAX_MARKERS];
    const int count = Markers(markers);
    for (int i = 0; i < count; ++i)
        Sprite(markers[i].sheet, position, markers[i].frame).Draw(target, camera);
}

int Object::Markers(Marker (&out)[MAX_MARKERS]) const
{
    if (life > 0 && life < maxLife) {
        // The integer division gives frames 0 to 3, as life is below maxLife here: of 20, a life
        // of 19 gives 76 / 20 = 3 and a life of 4 gives 16 / 20 = 0.
        out[0] = {"hp_bar", static_cast<unsigned int>(life * 4 / maxLife)};
        return 1;
    }
    return 0;
}

bool Object::DrawnExtent(uint32_t& w, uint32_t& h) const
{
    w = size.w;
    h = size.h;
    if (sprite.info) {
        w = std::max(w, sprite.info->width);
        h = std::max(h, sprite.info->height);
    }
    Marker markers[MAX_MARKERS];
    const int count = Markers(markers);
    for (int i = 0; i < count; ++i) {
        auto found = SpriteInfo::sprites.find(markers[i].sheet);
        // A missing or null sheet has no size yet; w and h are then only partly widened and must
        // not be used.
        if (found == SpriteInfo::sprites.end() || !found->second)
            return false;
        w = std::max(w, found->second->width);
        h = std::max(h, found->second->height);
    }
    return true;
}

void Object::SetLife(int value, bool keepSprite)
{
    // Has to be worked out before life is overwritten. Only a building coming back from death
    // announces changed connections here, not every change of life.
    const bool revived = life <= 0 && value > 0;
    life = value;
    if (life > 0) {
        Level* level = RunningGame::GetLevel();
        if (revived && type == BUILDING && level)
            level->ConnectionsChanged();
        return;
    }
    Level* level = RunningGame::GetLevel();
    if (level && size.w > 0 && size.h > 0) {
        // Every tile under the object's pixels: a unit that dies between two
        // tiles holds both, and must not leave an invisible wall on the second.
        // Writing the dead object over itself keeps it as the cell's remains
        // (drawn, selectable) but marks the cell free (Level::SetObject), so
        // units walk over it and a building may be placed on it.
        Coordinates top = Tile();
        Coordinates bottom{(position.x + static_cast<int32_t>(size.w) - 1) / TILE_SIZE,
                           (position.y + static_cast<int32_t>(size.h) - 1) / TILE_SIZE};
        for (int32_t y = top.y; y <= bottom.y; ++y) {
            for (int32_t x = top.x; x <= bottom.x; ++x) {
                Coordinates tile{x, y};
                // Another object may have taken the cell since, for instance by walking over
                // remains; its entry must not be replaced.
                if (level->GetObject(tile) == this)
                    level->SetObject(tile, this);
            }
        }
    }
    if (!keepSprite) {
        std::string dead = spriteName + "_dead";
        sprite = Sprite(SpriteInfo::Exist(dead) ? dead : std::string("global_dead"), position, 0);
    }
}

void Object::DealDamage(int damage)
{
    // Remains take no further damage, so the death sound and the dead picture are not triggered
    // again by later hits.
    if (life <= 0)
        return;
    // Damage equal to life kills. A deadly hit sets life to exactly 0 however large it is, because
    // a value below 0 would take the object off the level's list instead of leaving remains.
    if (life > damage) {
        SetLife(life - damage, false);
    } else {
        PlaySound(deathSound);
        SetLife(0, false);
    }
    Level* level = RunningGame::GetLevel();
    if (!level)
        return;
    Coordinates top = Tile();
    int32_t rows = Rows();
    int32_t columns = Columns();
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j)
            level->AddOneShotSprite("spark", Coordinates{top.x + j, top.y + i});
}

Building::Building* Object::AsBuilding()
{
    // The cast is unchecked and relies on type alone, so only classes derived from Building may
    // pass BUILDING to the constructor; the same holds for CHARACTER below.
    return type == BUILDING ? static_cast<Building::Building*>(this) : nullptr;
}

const Building::Building* Object::AsBuilding() const
{
    return type == BUILDING ? static_cast<const Building::Building*>(this) : nullptr;
}

Character::Character* Object::AsCharacter()
{
    return type == CHARACTER ? static_cast<Character::Character*>(this) : nullptr;
}

const Character::Character* Object::AsCharacter() const
{
    return type == CHARACTER ? static_cast<const Character::Character*>(this) : nullptr;
}
