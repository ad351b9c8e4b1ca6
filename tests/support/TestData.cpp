/*
 * Generates the assets tests run on (pictures, sprite sheets, silent sounds, level text) and
 * writes them into a temporary folder. The two directory guards change the working directory of
 * the whole process and go back to the one they found, so nested guards must end in reverse order.
 * The writers build their paths from the folder's root, not from the working directory. Level text
 * and WAV bytes are made in memory first, by functions that need no folder. Output capture
 * redirects a process-wide descriptor, so each Start needs its Stop.
 */
#include "support/TestData.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "sprites/SpriteInfo.h"
#include "support/Assets.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace test {

namespace {

// Throws, so it also works in constructors and value-returning helpers, where gtest's ASSERT
// macros cannot be used. The destructors print to stderr instead, since an exception must not
// leave them.
void Check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// A mkdtemp/mkstemp pattern under TMPDIR, so that runs given their own
// temporary folders stay apart.
std::string TempPattern(const char* what)
{
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. The six X must stay last, because mkdtemp and mkstemp
    // replace them in place.
    return std::string(dir && *dir ? dir : "/tmp") + "/tarvelin-" + what + "-XXXXXX";
}

void RemoveTree(const std::string& path)
{
    // With an error_code, remove_all reports a failure here instead of throwing filesystem_error
    // out of a destructor.
    std::error_code failed;
    std::filesystem::remove_all(path, failed);
    if (failed)
        fprintf(stderr, "could not remove %s: %s\n", path.c_str(), failed.message().c_str());
}

SDL_Surface* MakeSurface(int w, int h)
{
    // The masks put red, green and blue at 0xRRGGBB, so WriteImage can hand its rgb value to
    // SDL_FillRect unconverted.
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
}

} // namespace

TempDataDir::TempDataDir()
{
    char cwd[4096];
    Check(getcwd(cwd, sizeof cwd) != nullptr, "getcwd");
    previous = cwd;
    std::string pattern = TempPattern("test");
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp " + pattern);
    // Taken only now: mkdtemp has written the real name into pattern.
    root = pattern;
    Check(mkdir((root + "/data").c_str(), 0755) == 0, "mkdir data");
    Check(chdir(root.c_str()) == 0, "chdir");
}

TempDataDir::~TempDataDir()
{
    SpriteInfo::Clear();
    ReleaseAudio();
    // Step out before the tree is removed, or the process would be left in a deleted directory.
    if (chdir(previous.c_str()) != 0)
        fprintf(stderr, "could not return to %s\n", previous.c_str());
    RemoveTree(root);
}

InSourceTree::InSourceTree()
{
    char cwd[4096];
    Check(getcwd(cwd, sizeof cwd) != nullptr, "getcwd");
    previous = cwd;
    Check(chdir(TARVELIN_SOURCE_DIR) == 0, std::string("cannot enter ") + TARVELIN_SOURCE_DIR);
}

InSourceTree::~InSourceTree()
{
    SpriteInfo::Clear();
    ReleaseAudio();
    if (chdir(previous.c_str()) != 0)
        fprintf(stderr, "could not return to %s\n", previous.c_str());
}

void TempDataDir::WriteFile(const std::string& name, const std::string& content) const
{
    std::ofstream out(root + "/data/" + name, std::ios::binary);
    out << content;
    Check(static_cast<bool>(out), "write " + name);
}

void TempDataDir::Remove(const std::string& name) const { unlink((root + "/data/" + name).c_str()); }

void TempDataDir::WriteImage(const std::string& name, int w, int h, Uint32 rgb) const
{
    SDL_Surface* s = MakeSurface(w, h);
    Check(s != nullptr, "surface");
    SDL_FillRect(s, nullptr, rgb);
    // The result is kept so that the surface is freed before Check can throw.
    int result = SDL_SaveBMP(s, (root + "/data/" + name).c_str());
    SDL_FreeSurface(s);
    Check(result == 0, "save " + name);
}

void TempDataDir::WriteSprite(const std::string& name, int w, int h, int frames, int frameTime,
                              bool loop) const
{
    // With frames 0 the picture is still one frame wide, but the .spr below lists no frame.
    int count = frames > 0 ? frames : 1;
    SDL_Surface* s = MakeSurface(w * count, h);
    Check(s != nullptr, "surface");
    for (int i = 0; i < count; ++i) {
        SDL_Rect r = {static_cast<Sint16>(i * w), 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
        // Distinct, recognisable colours per frame: frame i is 0x10*(i+1) in red.
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, static_cast<Uint8>(0x10 * (i + 1)), 0x40, 0x80));
    }
    int result = SDL_SaveBMP(s, (root + "/data/" + name + ".png").c_str());
    SDL_FreeSurface(s);
    Check(result == 0, "save " + name);
    std::ostringstream spr;
    // Three looping 10 x 8 frames at frame time 50 give "10 8 50 1", then "0 0", "10 0" and "20
    // 0".
    spr << w << " " << h << " " << frameTime << " " << (loop ? 1 : 0) << "\n";
    for (int i = 0; i < frames; ++i)
        spr << i * w << " 0\n";
    WriteFile(name + ".spr", spr.str());
}

void TempDataDir::WriteSound(const std::string& name, uint32_t samples) const
{
    WriteFile(name, SilentWav(samples));
}

std::string SilentWav(uint32_t samples)
{
    const uint32_t dataBytes = samples * 2;
    std::string wav;
    // WAV numbers are little-endian; shifting gives that order on any host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        wav.push_back(static_cast<char>(v & 0xFF));
        wav.push_back(static_cast<char>(v >> 8));
    };
    wav += "RIFF";
    // The RIFF size leaves out its own field and the tag before it: 100 samples make 200 data
    // bytes, 236 here and a file of 244.
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16);
    // PCM, one channel, sample rate, bytes per second, bytes per sample frame, bits per sample.
    // These depend on each other and on dataBytes, so change them together.
    u16(1);
    u16(1);
    u32(22050);
    u32(22050 * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(dataBytes);
    wav.append(dataBytes, '\0');
    return wav;
}

std::string LevelText(int w, int h, const std::vector<Cell>& items)
{
    std::vector<std::string> cells(static_cast<size_t>(w) * static_cast<size_t>(h), "0");
    // A later item for the same cell replaces the earlier one, and an index past the grid makes
    // at() throw.
    for (const Cell& c : items)
        cells.at(static_cast<size_t>(c.x + c.y * w)) = c.item;
    std::string text = std::to_string(w) + " " + std::to_string(h) + "\n";
    for (size_t i = 0; i < cells.size(); ++i)
        text += cells[i] + ((i + 1) % static_cast<size_t>(w) == 0 ? "\n" : " ");
    return text;
}

// Rows {"4 . .", ". | 7"} become "3 2", "4 0 0" and "0 0 7". No row may hold more items than the
// first, since cells are placed by x + y * width.
std::string LevelText(const std::vector<std::string>& rows)
{
    std::vector<Cell> items;
    int width = 0;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        std::istringstream row(rows[static_cast<size_t>(y)]);
        int x = 0;
        for (std::string item; row >> item; ++x)
            if (item != "." && item != "|")
                items.push_back({x, y, item});
        if (y == 0)
            width = x;
    }
    return LevelText(width, static_cast<int>(rows.size()), items);
}

void TempDataDir::WriteGameAssets(const std::string& level1) const
{
    for (const ImageAsset& i : IMAGES)
        WriteImage(i.name, i.testW, i.testH, i.testColour);
    for (const SpriteAsset& s : SPRITES)
        WriteSprite(s.name, s.testW, s.testH, s.testFrames, s.testFrameTime, s.testLoop);
    for (const std::string& s : SOUNDS)
        WriteSound(s);
    if (!level1.empty())
        WriteFile(LEVEL, level1);
}

void StdoutCapture::Start()
{
    // Text buffered before the capture goes to the old destination, not into the file.
    fflush(stream);
    std::string pattern = TempPattern("stdout");
    int fd = mkstemp(pattern.data());
    Check(fd >= 0, "mkstemp " + pattern);
    file = pattern;
    // Keeps the old destination open, so that Stop can put it back on the same descriptor.
    saved = dup(fileno(stream));
    dup2(fd, fileno(stream));
    close(fd);
}

std::string StdoutCapture::Stop()
{
    // Must come before the descriptor is restored, or the text still buffered would miss the file.
    fflush(stream);
    dup2(saved, fileno(stream));
    close(saved);
    saved = -1;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    unlink(file.c_str());
    return text.str();
}

Uint32 PixelAt(SDL_Surface* surface, int x, int y)
{
    Uint8 r = 0, g = 0, b = 0;
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 pixel = 0;
    const int bpp = surface->format->BytesPerPixel;
    // Copied out before the unlock, after which pixels may no longer be valid. x and y must lie
    // inside the surface; nothing checks them.
    std::memcpy(&pixel, row + x * bpp, bpp);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
}

} // namespace test
