#pragma once
// Test fixtures: a temporary working directory with its own data/ folder, and
// writers for the small assets a test needs. Images are written as BMP content
// (SDL_image reads it whatever the file is called).

#include "frame/Types.h"

#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// Creates a fresh directory with an empty data/ and makes it the working
// directory; restores the old one, empties the sprite and sound caches and
// removes the directory when it goes away.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::string& Path() const { return root; }
    // Writes data/<name> with the given text.
    void WriteFile(const std::string& name, const std::string& content) const;
    void Remove(const std::string& name) const;
    // data/<name>: a w x h picture of one colour (BMP content).
    void WriteImage(const std::string& name, int w, int h, Uint32 rgb = 0x808080) const;
    // data/<name>.png holding frames of w x h side by side, each frame a
    // distinct colour, and data/<name>.spr describing them.
    void WriteSprite(const std::string& name, int w, int h, int frames, int frameTime = 0,
                     bool loop = false) const;
    // Every image and sprite the game reads, small and synthetic, plus the
    // given level as data/level1 when it is not empty.
    void WriteGameAssets(const std::string& level1 = "") const;
    // data/<name>: a short silent WAV (SDL_mixer loads it like an OGG).
    void WriteSound(const std::string& name) const;

private:
    std::string root;
    std::string previous;
};

// Captures what the program prints on standard output between Start and Stop.
class StdoutCapture {
public:
    void Start();
    std::string Stop();

private:
    int saved = -1;
    std::string file;
};

// A pixel of a surface as 0xRRGGBB.
Uint32 PixelAt(SDL_Surface* surface, int x, int y);

} // namespace test
