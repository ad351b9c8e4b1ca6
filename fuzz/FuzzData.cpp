#include "FuzzData.h"

#include "frame/MainLoop.h"
#include "support/TestData.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzz {

namespace {

// Kept for the whole run: libFuzzer ends the process with exit(), and the
// directory goes with the destructor then.
test::TempDataDir& dir()
{
    static test::TempDataDir scratch;
    return scratch;
}

} // namespace

void Start()
{
    // The readers' diagnostic lines would fill the log; libFuzzer reports on
    // standard error.
    if (!freopen("/dev/null", "w", stdout))
        abort();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !(screen = SDL_SetVideoMode(800, 600, 32, 0))) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        abort();
    }
    IMG_Init(IMG_INIT_PNG);
    dir().WriteGameAssets();
}

void WriteImage(const std::string& name, int w, int h) { dir().WriteImage(name, w, h, 0x3070B0); }

void WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = "data/" + name;
    // A fresh file each time: rewriting one in place makes the file system
    // flush it to disk at every close, which costs most of the run.
    unlink(path.c_str());
    FILE* out = fopen(path.c_str(), "wb");
    if (!out || (size > 0 && fwrite(data, 1, size, out) != size) || fclose(out) != 0) {
        perror(path.c_str());
        abort();
    }
}

} // namespace fuzz
