#pragma once
// What both fuzz targets share: SDL on its dummy drivers with a window surface,
// as the game has them, and a scratch working directory whose data/ holds the
// game's assets (small synthetic ones), so the readers run exactly as in play.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process; leaves the working directory in the scratch directory.
void Start();
// Writes data/<name> with the fuzzer's bytes.
void WriteInput(const std::string& name, const uint8_t* data, size_t size);
// Writes data/<name>: a w x h picture (BMP content, which SDL_image reads
// whatever the file is called).
void WriteImage(const std::string& name, int w, int h);

} // namespace fuzz
