// Sprite descriptions (".spr") through the game's own reader, then a sprite of
// that description stepped and drawn, as play does with every sprite.
#include "FuzzData.h"

#include "frame/Surface.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteInfo.h"

#include <SDL.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    // A small sheet of odd size: frames and sizes in the description rarely fit it.
    fuzz::WriteImage("fuzzsheet.png", 100, 40);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteInput("fuzzsheet.spr", data, size);
    // Each input is read afresh: the cache would keep the first one forever.
    SpriteInfo::Clear();
    Sprite sprite("fuzzsheet", Position{8, 8}, 0);
    static SDL_Surface* view = CreateSurface(96, 64);
    for (unsigned step = 0; step < 6; ++step) {
        sprite.Draw(view, Position{0, 0});
        sprite.Update(step * 37);
    }
    sprite.SetFrame(2);
    sprite.Draw(view, Position{-20, 10});
    return 0;
}
