// Reading level files: the item rules, the diagnostic lines, the thrown
// strings, and the inputs that must fail cleanly instead of overflowing.
#include "level/Level.h"

#include "frame/Surface.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "objects/Object.h"
#include "support/TestData.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// An object reduced to its file code and tile, so that expected and loaded objects compare by
// value although the level holds pointers.
struct Placed {
    std::string code;
    int32_t x;
    int32_t y;
    bool operator==(const Placed& o) const { return code == o.code && x == o.x && y == o.y; }
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages: a mine at
// tile (2, 0) prints as mi@2,0 instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Placed& p)
{
    return out << p.code << "@" << p.x << "," << p.y;
}

// The level file code that would have created this object.
std::string CodeOf(const Object* o)
{
    // The type tag decides which downcast is valid, so it is tested first. Whatever is not a
    // CHARACTER is taken to be a Building below.
    if (o->type == Object::CHARACTER) {
        auto kind = static_cast<const Character::Character*>(o)->characterType;
        return kind == Character::Character::ELECTRON ? "e" : "o";
    }
    switch (static_cast<const Building::Building*>(o)->buildingType) {
    case Building::Building::TRACK: return "t";
    case Building::Building::GROUND: return "g";
    case Building::Building::POWER: return "p";
    case Building::Building::MINE: return "mi";
    case Building::Building::MCU: return "mc";
    }
    // Reached by a building type without a case above. No expected list contains this text, so
    // such an object makes the comparison fail.
    return "?";
}

std::vector<Placed> ObjectsOf(const Level& level)
{
    std::vector<Placed> placed;
    // Positions are in pixels, so x = 64 with 32-pixel tiles gives column 2. The order of
    // level.objects is kept, which lets callers check creation order too.
    for (const Object* o : level.objects)
        placed.push_back({CodeOf(o), o->position.x / TILE_SIZE, o->position.y / TILE_SIZE});
    return placed;
}

// What one attempt to load a level gave: the level, or the thrown C string,
// and everything printed meanwhile.
struct Loaded {
    // Null when the constructor threw, so tests assert that thrown is empty before they
    // dereference it.
    std::unique_ptr<Level> level;
    std::string thrown;
    std::string printed;
};

Loaded Load(const std::string& name = "lvl")
{
    Loaded result;
    // Both handlers fall through to Stop, so output printed before a failure is kept as well. An
    // exception of another type leaves Load without reaching Stop.
    test::StdoutCapture capture;
    capture.Start();
    try {
        result.level = std::make_unique<Level>(name);
    } catch (const char* message) {
        result.thrown = message;
    } catch (const std::string& message) {
        // The prefix keeps the two exception types apart: a std::string holding "Oopsie2..." does
        // not equal the plain text that the C string cases expect.
        result.thrown = "std::string: " + message;
    }
    result.printed = capture.Stop();
    return result;
}

class LevelLoad : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so assets that one test removes are back for
    // the next.
    void SetUp() override { dir.WriteGameAssets(); }

    // The file name must match the default argument of Load. Each call replaces the text of the
    // previous case.
    Loaded LoadText(const std::string& text)
    {
        dir.WriteFile("lvl", text);
        return Load();
    }

    test::TempDataDir dir;
};

// Printed for any item that is not a number, known or not. ADDING follows only when an object was
// really created, so "T" gives this line alone.
std::string Creating(const std::string& code) { return "Creating obj: \"" + code + "\"\n"; }
const std::string ADDING = "Adding obj~!\n";

struct ReadCase {
    const char* name;
    const char* text;
    uint32_t width;
    uint32_t height;
    // Row by row, the cell (x, y) being at x + y * width. A code leaves 0 in its cell.
    std::vector<int32_t> terrain;
    // Same order as terrain. A cell is blocked by a non-zero value or by an object covering it: in
    // "3 2 mc 0 0 0 -7 4" the MCU blocks (0, 0), (1, 0), (0, 1) and (1, 1), the 4 blocks (2, 1),
    // and only (2, 0) stays open.
    std::vector<bool> blocked;
    std::vector<Placed> objects;
    std::string printed;
};

} // namespace

TEST_F(LevelLoad, ReadingRules)
{
    const std::vector<ReadCase> cases = {
        {"track then open ground", "2 1 t 0", 2, 1, {0, 0}, {true, false}, {{"t", 0, 0}},
         Creating("t") + ADDING},
        {"codes are case-sensitive", "3 1 T E e", 3, 1, {0, 0, 0}, {false, false, true},
         {{"e", 2, 0}}, Creating("T") + Creating("E") + Creating("e") + ADDING},
        {"numbers: trailing characters, signs, hex is not read", "6 1 3abc -2 +4 0x10 7 -0", 6, 1,
         {3, -2, 4, 0, 7, 0}, {true, true, true, false, true, false}, {}, ""},
        {"a lone sign is a code", "2 1 + -", 2, 1, {0, 0}, {false, false}, {},
         Creating("+") + Creating("-")},
        {"unrecognised code prints only its creating line", "2 1 x 0", 2, 1, {0, 0},
         {false, false}, {}, Creating("x")},
        {"empty level", "0 0", 0, 0, {}, {}, {}, ""},
        {"zero width has no cells", "0 5 t", 0, 5, {}, {}, {}, ""},
        {"zero width, the longest height", "0 67108861", 0, 67108861, {}, {}, {}, ""},
        {"zero height, the longest width", "67108861 0 t", 67108861, 0, {}, {}, {}, ""},
        {"dimensions with leading zeros", "002 01 t 0", 2, 1, {0, 0}, {true, false},
         {{"t", 0, 0}}, Creating("t") + ADDING},
        {"the shortest file that holds its cells", "3 1 0 t 0", 3, 1, {0, 0, 0},
         {false, true, false}, {{"t", 1, 0}}, Creating("t") + ADDING},
        {"items after the last cell are ignored", "1 1 5 t g nonsense", 1, 1, {5}, {true}, {}, ""},
        {"line breaks and tabs carry no meaning, no final newline", "2\n\n1\t t\n\n   9", 2, 1,
         {0, 9}, {true, true}, {{"t", 0, 0}}, Creating("t") + ADDING},
        {"objects are created in file order", "3 2 o t e\ng x mi", 3, 2, {0, 0, 0, 0, 0, 0},
         {true, true, true, true, false, true},
         {{"o", 0, 0}, {"t", 1, 0}, {"e", 2, 0}, {"g", 0, 1}, {"mi", 2, 1}},
         Creating("o") + ADDING + Creating("t") + ADDING + Creating("e") + ADDING +
             Creating("g") + ADDING + Creating("x") + Creating("mi") + ADDING},
        {"covered cells keep their own items", "3 2 mc 0 0\n 0 -7 4", 3, 2, {0, 0, 0, 0, -7, 4},
         {true, true, false, true, true, true}, {{"mc", 0, 0}}, Creating("mc") + ADDING},
        {"extreme 32-bit values", "2 1 2147483647 -2147483648", 2, 1, {INT32_MAX, INT32_MIN},
         {true, true}, {}, ""},
        {"leading zeros", "1 1 00000000000000000000012", 1, 1, {12}, {true}, {}, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded = LoadText(c.text);
        // Must stop the test here, since the level is null after a throw and the next line
        // dereferences it.
        ASSERT_EQ(loaded.thrown, "");
        const Level& level = *loaded.level;
        EXPECT_EQ(loaded.printed, c.printed);
        EXPECT_EQ(level.width, c.width);
        EXPECT_EQ(level.height, c.height);
        EXPECT_EQ(level.Terrain(), c.terrain);
        std::vector<bool> blocked;
        // The width condition matters for the case of zero width and 67108861 rows, which would
        // otherwise step through every empty row.
        for (uint32_t y = 0; y < level.height && level.width > 0; ++y)
            for (uint32_t x = 0; x < level.width; ++x)
                blocked.push_back(level.IsTerrainUsed({int32_t(x), int32_t(y)}));
        EXPECT_EQ(blocked, c.blocked);
        EXPECT_EQ(ObjectsOf(level), c.objects);
        // A new level starts out marked as changed, and its counts are zero even when the file
        // holds units, because counting is left to Update.
        EXPECT_TRUE(level.changed);
        EXPECT_EQ(level.oxygenCount, 0);
        EXPECT_EQ(level.electronCount, 0);
        EXPECT_TRUE(level.oneShotSprites.empty());
    }
}

TEST_F(LevelLoad, OverlappingObjectsAreBothCreatedAndTheLaterHoldsTheOverlap)
{
    Loaded loaded = LoadText("3 2\nmc mi 0\n0 0 0\n");
    ASSERT_EQ(loaded.thrown, "");
    Level& level = *loaded.level;
    ASSERT_EQ(level.objects.size(), 2u);
    Object* mcu = level.objects[0];
    Object* mine = level.objects[1];
    EXPECT_EQ(CodeOf(mcu), "mc");
    EXPECT_EQ(CodeOf(mine), "mi");
    // Indexed [y][x]. Both objects are two tiles square: the mine at (1, 0) takes over the right
    // column of the MCU at (0, 0), which keeps only column 0.
    const Object* expected[2][3] = {{mcu, mine, mine}, {mcu, mine, mine}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(level.GetObject({x, y}), expected[y][x]) << x << "," << y;
}

TEST_F(LevelLoad, ObjectsCrossingTheRightOrBottomEdgeKeepOnlyTheirOnMapCells)
{
    // A mine at the right edge, a power station on the last row, an MCU at the corner.
    Loaded loaded = LoadText("3 3\n0 0 mi\np 0 0\n0 0 mc");
    ASSERT_EQ(loaded.thrown, "");
    Level& level = *loaded.level;
    // Being cut by an edge does not move an object or drop it from the list; only its cells beyond
    // the map are lost.
    ASSERT_EQ(ObjectsOf(level), (std::vector<Placed>{{"mi", 2, 0}, {"p", 0, 1}, {"mc", 2, 2}}));
    Object* mine = level.objects[0];
    Object* power = level.objects[1];
    Object* mcu = level.objects[2];
    // The mine loses column 3, the power station, one tile wide and two high, fits in rows 1 and
    // 2, and the MCU keeps one cell of four.
    const Object* expected[3][3] = {{nullptr, nullptr, mine}, {power, nullptr, mine},
                                    {power, nullptr, mcu}};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(level.GetObject({x, y}), expected[y][x]) << x << "," << y;
}

struct FailCase {
    const char* name;
    const char* text; // null: no level file at all
    const char* thrown;
};

// Empty output proves that the whole file is checked before the first object: "2 2 t g 0" starts
// with two valid codes but has three items for four cells.
TEST_F(LevelLoad, FailuresThrowTheirStringAndCreateNoObject)
{
    const std::vector<FailCase> cases = {
        {"missing file", nullptr, "Oopsie..."},
        {"empty file", "", "Oopsie2..."},
        {"width only", "3", "Oopsie2..."},
        {"width is not a number", "abc 1 0", "Oopsie2..."},
        {"height is not a number", "1 t 0", "Oopsie2..."},
        {"negative width", "-2 1 0 0", "Oopsie2..."},
        {"negative height", "1 -1 0", "Oopsie2..."},
        {"width beyond 32 bits", "99999999999 1 0", "Oopsie2..."},
        {"height beyond 32 bits", "1 4294967296 0", "Oopsie2..."},
        // A dimension is a whole item: its tail is not the first cell.
        {"height runs into a track", "2 1t 0", "Oopsie2..."},
        {"height runs into an MCU", "1 1mc", "Oopsie2..."},
        {"height runs into an electron", "2 1e 0", "Oopsie2..."},
        {"width is a sum", "2+1 0 0", "Oopsie2..."},
        {"height is a fraction", "2 1.5 0", "Oopsie2..."},
        {"width is hexadecimal", "0x2 1 0 0", "Oopsie2..."},
        {"width with a plus sign", "+2 1 0 0", "Oopsie2..."},
        {"height with a plus sign", "2 +1 0 0", "Oopsie2..."},
        {"minus zero", "-0 0", "Oopsie2..."},
        {"fewer cells, first items codes", "2 2 t g 0", "Oopsie2..."},
        {"no cells at all", "1 1", "Oopsie2..."},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must replace or remove the file, or it would read the one left by the case
        // before.
        if (c.text)
            dir.WriteFile("lvl", c.text);
        else
            dir.Remove("lvl");
        Loaded loaded = Load();
        EXPECT_EQ(loaded.thrown, c.thrown);
        // The constructor throws before make_unique can return, so the pointer is not assigned.
        EXPECT_EQ(loaded.level, nullptr);
        EXPECT_EQ(loaded.printed, "");
    }
}

// Unlike the failures above, this one comes after the cells were processed, so the lines for all
// three codes are already printed, the unknown "zz" included.
TEST_F(LevelLoad, MissingTileSheetFailsAfterEveryObjectWasCreated)
{
    dir.Remove("tiles.png");
    Loaded loaded = LoadText("3 1 t zz e");
    EXPECT_EQ(loaded.thrown, "Oopsie3...");
    EXPECT_EQ(loaded.printed, Creating("t") + ADDING + Creating("zz") + Creating("e") + ADDING);
}

// Without these two files loading still succeeds and leaves null pointers, so code using the
// images has to expect null. The tile sheet is the required one.
TEST_F(LevelLoad, OptionalImagesMayBeMissing)
{
    dir.Remove("used.png");
    dir.Remove("free.png");
    Loaded loaded = LoadText("1 1 0");
    ASSERT_EQ(loaded.thrown, "");
    EXPECT_NE(loaded.level->tilesImage, nullptr);
    EXPECT_EQ(loaded.level->usedImage, nullptr);
    EXPECT_EQ(loaded.level->freeImage, nullptr);
}

TEST_F(LevelLoad, CellValueOutsideThe32BitRangeFailsBeforeAnyObject)
{
    // The first two lie one past each end of the range. 4294967296 would become 0 if cut to 32
    // bits, and 184467440737095516160, ten times 2^64, would become 0 even in 64. Trailing letters
    // are tolerated after a number but do not excuse its range.
    for (const char* item : {"2147483648", "-2147483649", "99999999999", "+2147483648",
                             "4294967296", "184467440737095516160", "2147483648abc"}) {
        SCOPED_TRACE(item);
        // Codes before and after the bad item: none of them may be created.
        Loaded loaded = LoadText(std::string("3 1 t ") + item + " e");
        EXPECT_EQ(loaded.level, nullptr);
        // Only a fragment is matched, so the message may be reworded, and either exception type
        // passes despite the prefix added by Load.
        EXPECT_NE(loaded.thrown.find("32-bit"), std::string::npos) << loaded.thrown;
        EXPECT_EQ(loaded.thrown.find("Oopsie"), std::string::npos) << loaded.thrown;
        EXPECT_EQ(loaded.printed, "");
    }
}

// A file too short for the cells it announces fails before the grids are
// allocated: with these sizes an allocation would take gigabytes or wrap.
TEST_F(LevelLoad, FileTooShortForItsCellsFails)
{
    // Several of these also break the size limits yet expect "Oopsie2...", so the length check has
    // to come first. 65536 x 65536 is 2^32, which would wrap to zero cells in 32 bits. The last
    // text has nine characters, as many as the valid "3 1 0 t 0", but only two items, so the file
    // size alone cannot decide.
    for (const char* text : {"536870911 1\n", "10000 10000\n", "536870911 1", "1 61710886",
                             "4294967295 4294967295 t 0 0",
                             "65536 65536 t 0 0", "536870912 1 t 0 0", "1 536870912 t 0 0",
                             "4294967295 2 t 0 0", "268435456 2 t 0 0", "3 1 t 0", "3 1 t  0 "}) {
        SCOPED_TRACE(text);
        Loaded loaded = LoadText(text);
        EXPECT_EQ(loaded.level, nullptr);
        EXPECT_EQ(loaded.thrown, "Oopsie2...");
        EXPECT_EQ(loaded.printed, "");
    }
}

// Every tile's pixels, and those of a two-tile object in the last tile, must
// fit in a signed 32-bit position; the grids must stay allocatable. Files that
// do hold their cells are sparse here: the limits refuse them unread.
TEST_F(LevelLoad, OversizedDimensionsFailBeforeAllocating)
{
    struct Case {
        const char* dims;
        // A cell needs at least one character and a separator, hence two bytes per cell; the extra
        // 64 leave room for the dimensions. With a zero side there are no cells to hold, so the
        // bare dimensions are enough.
        uint64_t bytes; // sparse file size; 0: just the dimensions
        const char* cause;
    };
    // At this limit a two-tile object in the last tile ends at pixel 67108862 * 32 = 2147483584,
    // still below 2147483647.
    const char* SIDE = "Level too large: a side longer than 67108861 tiles";
    const char* CELLS = "Level too large: more than 536870911 cells";
    // "536870912 1 " exceeds both limits and expects SIDE, so sides are checked before the
    // product. The CELLS cases have allowed sides: 67108861 * 9 is 603979749, and 23171 squared is
    // 536895241, while 23170 squared would still fit.
    const Case cases[] = {
        {"67108862 0", 0, SIDE},
        {"0 67108862", 0, SIDE},
        {"4294967295 0", 0, SIDE},
        {"0 4294967295", 0, SIDE},
        {"67108862 1 ", 2 * 67108862ull + 64, SIDE},
        {"1 67108862 ", 2 * 67108862ull + 64, SIDE},
        {"536870912 1 ", 2 * 536870912ull + 64, SIDE},
        {"67108861 9 ", 2 * 603979749ull + 64, CELLS},
        {"23171 23171 ", 2 * 536895241ull + 64, CELLS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dims);
        dir.WriteFile("lvl", c.dims);
        if (c.bytes) {
            // Extending with truncate writes no data, and the added part reads as zero bytes. If
            // it failed, the file would be too short for its cells and the case would meet the
            // length check instead of the size limit.
            ASSERT_EQ(truncate((dir.Path() + "/data/lvl").c_str(), static_cast<off_t>(c.bytes)), 0);
        }
        Loaded loaded = Load();
        EXPECT_EQ(loaded.level, nullptr);
        EXPECT_EQ(loaded.thrown, c.cause);
        EXPECT_EQ(loaded.printed, "");
    }
    dir.Remove("lvl");
}

// Terrain values far outside the sheet address no tile, and computing their
// place must not overflow (the sanitizer build checks that).
TEST_F(LevelLoad, ExtremeTerrainValuesDrawNothingAndDoNotOverflow)
{
    // Times 32 pixels, 134217728 is 2^32 and would wrap to 0 in 32 bits, drawing tile 0. The two
    // extremes overflow outright, -67108864 lands exactly on the lowest 32-bit value, and -1 is
    // just below the first tile.
    Loaded loaded = LoadText("5 1 -2147483648 2147483647 134217728 -1 -67108864");
    ASSERT_EQ(loaded.thrown, "");
    SDL_Surface* target = CreateSurface(5 * TILE_SIZE, TILE_SIZE);
    ASSERT_NE(target, nullptr);
    // A known background makes any drawn pixel visible, since the check below expects this colour
    // everywhere.
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0x12, 0x34, 0x56));
    loaded.level->DrawTerrain(target, Position{0, 0});
    // Steps of 7 and 5 are smaller than a tile, so each of the five cells is sampled several times
    // in both directions.
    for (int x = 0; x < 5 * TILE_SIZE; x += 7)
        for (int y = 0; y < TILE_SIZE; y += 5)
            ASSERT_EQ(test::PixelAt(target, x, y), 0x123456u) << x << "," << y;
    SDL_FreeSurface(target);
}
