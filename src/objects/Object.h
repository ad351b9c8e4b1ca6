#pragma once
// Base of every map object: where it stands, how large it is, its picture,
// its life and its death. The level owns every object; an object is never
// destroyed while its level exists, so pointers to remains stay valid.

#include "frame/Types.h"
#include "sprites/Sprite.h"

#include <SDL.h>
#include <cstdint>
#include <string>

namespace Building {
class Building;
}
namespace Character {
class Character;
}

class Object {
public:
    enum Type : int32_t { BUILDING = 1, CHARACTER = 2 };

    Object(Type kind, Position at, Size extent, std::string sheet, int32_t startLife);
    virtual ~Object();

    virtual void Update(unsigned int elapsed);
    virtual void Update(SDL_Event& event);
    virtual void UpdateOnLevelChange();
    // The sprite, then every marker over it at the object's corner.
    virtual void Draw(SDL_Surface* target, Position camera);

    // A picture drawn over the sprite at the object's corner.
    struct Marker {
        const char* sheet;
        unsigned int frame;
    };
    static constexpr int MAX_MARKERS = 3;
    // The markers Draw puts over the sprite now, in drawing order; returns
    // how many it wrote to out.
    virtual int Markers(Marker (&out)[MAX_MARKERS]) const;
    // The width and height, from the object's position, that hold everything
    // Draw puts on the target. False while a marker's sheet has not been
    // loaded (its size is not known yet): then only drawing can tell.
    bool DrawnExtent(uint32_t& w, uint32_t& h) const;

    // At 0 or below the object frees its tiles and, unless keepSprite, shows
    // its dead picture.
    void SetLife(int value, bool keepSprite);
    void DealDamage(int damage);

    // The tile of the top-left pixel, and the tiles covered across and down.
    Coordinates Tile() const { return Coordinates{position.x / TILE_SIZE, position.y / TILE_SIZE}; }
    int32_t Columns() const { return static_cast<int32_t>(size.w / TILE_SIZE); }
    int32_t Rows() const { return static_cast<int32_t>(size.h / TILE_SIZE); }
    // The object as its kind; null when it is of the other kind.
    Building::Building* AsBuilding();
    const Building::Building* AsBuilding() const;
    Character::Character* AsCharacter();
    const Character::Character* AsCharacter() const;

    // Where the level's draw index keeps its notes on the object; only the
    // index writes it.
    static constexpr uint32_t NO_DRAW_SLOT = UINT32_MAX;
    uint32_t drawSlot = NO_DRAW_SLOT;
    Type type;
    Position position;
    Size size;
    Sprite sprite;
    std::string spriteName;
    // Above 0 the object is alive. At 0 it is remains: it stays in the level's
    // list, frees its tiles and is drawn dead. Below 0 it leaves the list at
    // the level's next update, still owned by the level.
    int32_t life;
    int32_t maxLife;
    std::string deathSound;
};
