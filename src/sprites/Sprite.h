#pragma once
// One on-screen instance of a sprite sheet: where it stands, its current frame
// and the time spent in it. A small value type; the description is shared.

#include "frame/Types.h"

#include <SDL.h>
#include <cstdint>
#include <string>

class SpriteInfo;

class Sprite {
public:
    Sprite() = default;
    // Throws like SpriteInfo::Get when the sheet is missing.
    Sprite(std::string name, Position at, unsigned int firstFrame);

    void Update(unsigned int elapsed);
    // Draws the current frame at position - offset; a finished sprite, an
    // empty description or a frame past the end of the list draws nothing.
    void Draw(SDL_Surface* target, Position offset) const;
    unsigned int GetFrame() const { return frame; }
    void SetFrame(unsigned int value) { frame = value; }
    bool IsFinished() const { return finished; }
    void SetPosition(Position value) { position = value; }

    SpriteInfo* info = nullptr; // not owned
    Position position;
    uint32_t elapsed = 0;
    uint32_t frame = 0;
    bool finished = false;
};
