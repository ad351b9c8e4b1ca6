// Level files through the game's own loader, then what play does first with a
// loaded level: the connection pass and one drawing of terrain and objects.
// A thrown C string is the loader refusing the file; anything else, a crash or
// a sanitizer report, is a finding.
#include "FuzzData.h"

#include "frame/Surface.h"
#include "level/Level.h"

#include <SDL.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteInput("fuzzlevel", data, size);
    try {
        Level level("fuzzlevel");
        level.UpdateConnections();
        static SDL_Surface* view = CreateSurface(160, 96);
        level.Draw(view, Position{0, 0});
        level.Draw(view, Position{-40, 24});
    } catch (const char*) {
    }
    return 0;
}
