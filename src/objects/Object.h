#pragma once
// Base of every map object: where it stands, how large it is, its picture,
// its life and its death. The level owns every object; an object is never
// destroyed while its level exists, so pointers to remains stay valid.

#include "frame/Types.h"
#include "sprites/Sprite.h"

#include <SDL.h>
#include <cstdint>
#include <string>

class Object {
public:
    enum Type : int32_t { BUILDING = 1, CHARACTER = 2 };

    Object(Type kind, Position at, Size extent, std::string sheet, int32_t startLife);
    virtual ~Object();

    virtual void Update(unsigned int elapsed);
    virtual void Update(SDL_Event& event);
    virtual void UpdateOnLevelChange();
    virtual void Draw(SDL_Surface* target, Position camera);

    // At 0 or below the object frees its tiles and, unless keepSprite, shows
    // its dead picture.
    void SetLife(int value, bool keepSprite);
    void DealDamage(int damage);

    Type type;
    Position position;
    Size size;
    Sprite sprite;
    std::string spriteName;
    int32_t life;
    int32_t maxLife;
    std::string deathSound;
};
