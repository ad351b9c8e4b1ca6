// Reading a level file: width, height, then one item per cell, row by row.
#include "level/Level.h"

#include "frame/Surface.h"
#include "frame/TextItem.h"
#include "objects/Electron.h"
#include "objects/Ground.h"
#include "objects/MCU.h"
#include "objects/Mine.h"
#include "objects/Oxygen.h"
#include "objects/Power.h"
#include "objects/Track.h"

#include <cctype>
#include <cstdio>
#include <deque>
#include <fstream>
#include <istream>
#include <new>
#include <streambuf>
#include <utility>

namespace {

// The most cells a level may have; larger grids are refused before allocating.
constexpr uint64_t MAX_CELLS = 536870911;
// The longest side whose pixels, and those of a two-tile object in its last
// tile, still fit in a signed 32-bit position.
constexpr uint32_t MAX_SIDE = (INT32_MAX - 2 * TILE_SIZE) / TILE_SIZE;
static_assert(MAX_SIDE == 67108861, "the message below names the limit");

enum class CellKind { NUMBER, CODE, OUT_OF_RANGE };

// A numeric item is an optional sign and at least one digit; whatever follows
// the digits is ignored ("12ab" is 12).
CellKind ReadCell(const std::string& item, int32_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
        negative = item[i] == '-';
        ++i;
    }
    if (i >= item.size() || !std::isdigit(static_cast<unsigned char>(item[i])))
        return CellKind::CODE;
    int64_t magnitude = 0;
    for (; i < item.size() && std::isdigit(static_cast<unsigned char>(item[i])); ++i) {
        magnitude = magnitude * 10 + (item[i] - '0');
        if (magnitude > int64_t(INT32_MAX) + 1)
            return CellKind::OUT_OF_RANGE;
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX || signedValue < INT32_MIN)
        return CellKind::OUT_OF_RANGE;
    value = static_cast<int32_t>(signedValue);
    return CellKind::NUMBER;
}

// Bytes left in the file after the current position, or -1 when the file
// cannot tell (a pipe). Asks the buffer itself: the stream refuses to tell
// once a read has hit the end of the file.
int64_t BytesLeft(std::istream& in)
{
    std::streambuf* buffer = in.rdbuf();
    const std::streamoff here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here < 0)
        return -1;
    const std::streamoff end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    if (end < here || buffer->pubseekpos(here, std::ios::in) != here)
        return -1;
    return static_cast<int64_t>(end - here);
}

Object* CreateObject(const std::string& code, Coordinates c)
{
    if (code == "t")
        return new Building::Track(c);
    if (code == "p")
        return new Building::Power(c);
    if (code == "g")
        return new Building::Ground(c);
    if (code == "mc")
        return new Building::MCU(c);
    if (code == "mi")
        return new Building::Mine(c);
    if (code == "e")
        return new Character::Electron(c);
    if (code == "o")
        return new Character::Oxygen(c);
    return nullptr;
}

} // namespace

void Level::Load(const std::string& name)
{
    std::ifstream file("data/" + name);
    if (!file)
        throw "Oopsie...";

    bool failed = false;
    uint32_t w = 0, h = 0;
    if (!ReadWholeUnsigned(file, w) || !ReadWholeUnsigned(file, h))
        failed = true;

    if (!failed) {
        const uint64_t cells = uint64_t(w) * uint64_t(h);
        // Every cell item takes a separator and at least one character, so a
        // file too short for its cells fails here, before the grids cost
        // memory for cells it could never fill.
        const int64_t left = BytesLeft(file);
        if (left >= 0 && cells > static_cast<uint64_t>(left) / 2)
            throw "Oopsie2...";
        if (w > MAX_SIDE || h > MAX_SIDE)
            throw "Level too large: a side longer than 67108861 tiles";
        if (cells > MAX_CELLS)
            throw "Level too large: more than 536870911 cells";
        try {
            terrain.assign(cells, 0);
            terrainUsed.assign(cells, 0);
            objectGrid.assign(cells, nullptr);
            heldWordsPerRow = (w + 63) / 64;
            heldBits.assign(heldWordsPerRow * h, 0);
        } catch (const std::bad_alloc&) {
            terrain.clear();
            terrainUsed.clear();
            objectGrid.clear();
            heldBits.clear();
            heldWordsPerRow = 0;
            throw "Level too large: out of memory for its grids";
        }
        width = w;
        height = h;
    }

    std::deque<std::pair<std::string, Coordinates>> pending;
    // A level without columns has no cells, whatever its height.
    for (uint32_t y = 0; y < height && width > 0 && !failed; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            std::string item;
            if (!(file >> item)) {
                failed = true;
                break;
            }
            const Coordinates c{int32_t(x), int32_t(y)};
            int32_t value = 0;
            switch (ReadCell(item, value)) {
            case CellKind::NUMBER:
                terrain[Index(c)] = value;
                WriteCell(c, nullptr, value != 0);
                break;
            case CellKind::CODE:
                pending.emplace_back(item, c);
                terrain[Index(c)] = 0;
                WriteCell(c, nullptr, false);
                break;
            case CellKind::OUT_OF_RANGE:
                throw "Level cell value outside the 32-bit range";
            }
        }
    }
    if (failed)
        throw "Oopsie2...";
    file.close();

    for (const auto& entry : pending) {
        printf("Creating obj: \"%s\"\n", entry.first.c_str());
        if (Object* object = CreateObject(entry.first, entry.second)) {
            printf("Adding obj~!\n");
            AddObject(object);
        }
    }

    tilesImage = LoadIMG("tiles.png");
    if (!tilesImage)
        throw "Oopsie3...";
    usedImage = LoadIMG("used.png");
    freeImage = LoadIMG("free.png");
}
