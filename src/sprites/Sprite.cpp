/*
 * Advances a sprite by elapsed time and draws its current frame; sprites of one name share the
 * description but keep their own clock and index.
 */
#include "sprites/Sprite.h"

#include "frame/Surface.h"
#include "sprites/SpriteInfo.h"

Sprite::Sprite(std::string name, Position at, unsigned int firstFrame)
    : info(SpriteInfo::Get(name)), position(at), frame(firstFrame)
{}

void Sprite::Update(unsigned int ms)
{
    elapsed += ms;
    if (!info || info->frameTime == 0 || elapsed < info->frameTime)
        return;
    // The excess carries over, and a call advances one frame at most: with 100 ms per frame, 90 +
    // 30 leaves 20.
    elapsed -= info->frameTime;
    uint32_t previous = frame;
    ++frame;
    if (frame < info->frames.size())
        return;
    if (info->loop) {
        frame = 0;
    } else {
        frame = previous;
        finished = true;
    }
}

void Sprite::Draw(SDL_Surface* target, Position offset) const
{
    if (finished || !info || frame >= info->frames.size())
        return;
    // Widened first, since the difference of two 32-bit coordinates can overflow.
    int64_t x = int64_t(position.x) - offset.x;
    int64_t y = int64_t(position.y) - offset.y;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
        return; // far outside any surface
    Position where{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    DrawSurface(info->surface, info->frames[frame], Size{info->width, info->height}, target, where);
}
