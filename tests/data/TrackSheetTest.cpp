// The shipped track sheets against the game's link bits: frame k of each
// draws a trace out to exactly the sides named in mask k, so the shape a
// track picks from its neighbours is the one the player sees.
#include "objects/Track.h"

#include "sprites/SpriteInfo.h"
#include "support/TestData.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {

Uint8 AlphaAt(SDL_Surface* s, int x, int y)
{
    SDL_LockSurface(s);
    Uint32 pixel = 0;
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    std::memcpy(&pixel, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
    return a;
}

TEST(TrackSheet, FrameKDrawsTheLinksOfMaskK)
{
    test::InSourceTree source;
    using Track = Building::Track;
    struct Side {
        unsigned int bit;
        const char* name;
        int x, y; // a pixel on the frame's edge, in the middle of the trace
    };
    const Side sides[] = {{Track::LINK_LEFT, "left", 1, 16},
                          {Track::LINK_RIGHT, "right", 30, 16},
                          {Track::LINK_UP, "up", 16, 1},
                          {Track::LINK_DOWN, "down", 16, 30}};
    for (const char* sheet : {"track2", "track2_dead"}) {
        SCOPED_TRACE(sheet);
        SpriteInfo* info = SpriteInfo::Get(sheet);
        ASSERT_EQ(info->frames.size(), 16u);
        ASSERT_EQ(info->width, 32u);
        ASSERT_EQ(info->height, 32u);
        for (unsigned int mask = 0; mask < 16; ++mask) {
            const Position corner = info->frames[mask];
            for (const Side& side : sides) {
                const bool drawn = AlphaAt(info->surface, corner.x + side.x, corner.y + side.y) > 128;
                EXPECT_EQ(drawn, (mask & side.bit) != 0) << "frame " << mask << ", " << side.name << " edge";
            }
        }
    }
}

} // namespace
