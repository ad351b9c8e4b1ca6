#pragma once
// Every file the game opens in data/, in one list. The data sweep checks the
// shipped files against it, TempDataDir::WriteGameAssets makes small
// synthetic ones from it, and a scan of src/ fails when the code names a file
// that is not on it.

#include <SDL.h>
#include <cstddef>
#include <string>
#include <vector>

namespace test {

struct ImageAsset {
    const char* name;
    int w, h;            // the size the code relies on; 0: any
    int testW, testH;    // the synthetic picture's size
    Uint32 testColour;
};

struct SpriteAsset {
    const char* name;    // the sheet is name.png, its description name.spr
    size_t frames;       // the frame count the code relies on; 0: any
    int testW, testH;    // the synthetic frames
    int testFrames;
    int testFrameTime;
    bool testLoop;
};

extern const std::vector<ImageAsset> IMAGES;
extern const std::vector<SpriteAsset> SPRITES;
extern const std::vector<std::string> SOUNDS; // effects
extern const std::vector<std::string> MUSIC;  // not written with the synthetic assets
// The level the game starts.
extern const char* const LEVEL;

// Every file name above, as it stands in data/.
std::vector<std::string> AllAssetFiles();

} // namespace test
