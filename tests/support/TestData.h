#pragma once
// Test fixtures: a temporary working directory with its own data/ folder, and
// writers for the small assets a test needs. Images are written as BMP content
// (SDL_image reads it whatever the file is called).

#include "frame/Types.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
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
    // Every image, sprite and sound effect on the asset list (support/Assets.h),
    // small and synthetic, plus the given level as data/level1 when it is not
    // empty. No music: the tests that want it write it.
    void WriteGameAssets(const std::string& level1 = "") const;
    // data/<name>: a silent WAV of 22050 Hz mono samples (SDL_mixer loads it
    // like an OGG or an MP3).
    void WriteSound(const std::string& name, uint32_t samples = 100) const;

private:
    std::string root;
    std::string previous;
};

// Makes the source tree, with the shipped data/, the working directory while
// it lives, and empties the sprite and sound caches when it goes away.
class InSourceTree {
public:
    InSourceTree();
    ~InSourceTree();
    InSourceTree(const InSourceTree&) = delete;
    InSourceTree& operator=(const InSourceTree&) = delete;

private:
    std::string previous;
};

// A silent 16-bit mono WAV of the given number of 22050 Hz samples.
std::string SilentWav(uint32_t samples);

// A cell of a level file: an object code or a terrain number.
struct Cell {
    int x, y;
    std::string item;
};

// A level file of w x h cells of open ground ("0") with the given items in
// their cells.
std::string LevelText(int w, int h, const std::vector<Cell>& items = {});
// Rows of items as a level file, the width taken from the first row: "." is
// open ground, and so is "|", which marks the lower tile of a power station.
std::string LevelText(const std::vector<std::string>& rows);

// Captures what the program prints on standard output between Start and Stop.
class StdoutCapture {
public:
    // stderr captures standard error the same way.
    explicit StdoutCapture(FILE* captured = stdout) : stream(captured) {}
    void Start();
    std::string Stop();

private:
    FILE* stream;
    int saved = -1;
    std::string file;
};

// A pixel of a surface as 0xRRGGBB.
Uint32 PixelAt(SDL_Surface* surface, int x, int y);

} // namespace test
