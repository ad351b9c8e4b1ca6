/*
 * Checks how SpriteInfo::Get builds an entry from a sheet image and its optional .spr text, and
 * how it caches the result by name. Each test fills a fresh TempDataDir before it asks for a
 * sprite, and the expectations rely on the cache being empty again at that point. StdoutCapture is
 * placed around the calls whose console output matters. Two helpers named Frames bring expected
 * and loaded frame lists to one comparable type.
 */
#include "sprites/SpriteInfo.h"

#include "support/TestData.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Corners = std::vector<std::pair<int32_t, int32_t>>;

// A braced list prefers this overload because the parameter is an initializer_list, so the tables
// can write corners inline.
Corners Frames(std::initializer_list<std::pair<int32_t, int32_t>> list) { return list; }

// Turns the loaded positions into plain pairs, which compare with == and which gtest can print
// when a check fails.
Corners Frames(const std::vector<Position>& frames)
{
    Corners out;
    for (const Position& p : frames)
        out.emplace_back(p.x, p.y);
    return out;
}

TEST(SpriteInfo, DescriptionFiles)
{
    // The numbers in spr come in the order width, height, frame time, loop flag, then x y pairs.
    // The fields after it hold what must be loaded from that text.
    struct Case {
        const char* name;
        const char* spr;
        uint32_t width, height, frameTime;
        bool loop;
        Corners frames;
    };
    // Reading ends at the first item that does not fit: earlier fields keep their values, later
    // ones stay 0, false or empty. So "32 abc 100 1 0 0" gives width 32, height 0 and no frames,
    // although the rest looks valid. A loop flag other than 0 or 1 also costs the frames, and a
    // frame counts only when both its coordinates were read.
    const Case cases[] = {
        {"one line", "32 32 100 1 0 0 32 0 64 0 96 0\n", 32, 32, 100, true,
         Frames({{0, 0}, {32, 0}, {64, 0}, {96, 0}})},
        {"over several lines", "32\n32 100\n1\n0\n0 32\n0\t64 0\n\n96\n0\n", 32, 32, 100, true,
         Frames({{0, 0}, {32, 0}, {64, 0}, {96, 0}})},
        {"no final newline", "16 8 50 0 0 0 16 8", 16, 8, 50, false, Frames({{0, 0}, {16, 8}})},
        {"trailing spaces", "16 8 50 0 0 0 16 8   \n  ", 16, 8, 50, false,
         Frames({{0, 0}, {16, 8}})},
        {"frames in any order, negative", "10 10 0 0 20 0 -5 -7 0 0\n", 10, 10, 0, false,
         Frames({{20, 0}, {-5, -7}, {0, 0}})},
        {"trailing lone x", "16 16 100 1 0 0 16\n", 16, 16, 100, true, Frames({{0, 0}})},
        {"trailing lone x, no newline", "16 16 100 1 0 0 16", 16, 16, 100, true,
         Frames({{0, 0}})},
        {"pair cut by a word", "16 16 100 1 0 0 16 x 32 0\n", 16, 16, 100, true,
         Frames({{0, 0}})},
        {"header only", "32 32 100 1\n", 32, 32, 100, true, {}},
        {"header only, no newline", "32 32 100 1", 32, 32, 100, true, {}},
        {"empty file", "", 0, 0, 0, false, {}},
        {"width only", "32\n", 32, 0, 0, false, {}},
        {"no loop flag", "32 16 100\n", 32, 16, 100, false, {}},
        {"height not a number", "32 abc 100 1 0 0\n", 32, 0, 0, false, {}},
        {"width not a number", "wide 32 100 1 0 0\n", 0, 0, 0, false, {}},
        {"frame time not a number", "32 32 fast 1 0 0\n", 32, 32, 0, false, {}},
        {"loop flag 2", "32 32 100 2 0 0 32 0\n", 32, 32, 100, false, {}},
        {"loop flag -1", "32 32 100 -1 0 0\n", 32, 32, 100, false, {}},
        {"loop flag not a number", "32 32 100 yes 0 0\n", 32, 32, 100, false, {}},
        // Unsigned fields are whole items of digits: nothing wraps or stops halfway.
        {"negative size", "-32 -32 100 1 0 0\n", 0, 0, 0, false, {}},
        {"negative height", "32 -32 100 1 0 0\n", 32, 0, 0, false, {}},
        {"width with a unit", "32x 32 100 1 0 0\n", 0, 0, 0, false, {}},
        {"width with a plus sign", "+32 32 100 1 0 0\n", 0, 0, 0, false, {}},
        {"fractional width", "1.5 32 100 1 0 0\n", 0, 0, 0, false, {}},
        {"hexadecimal height", "32 0x20 100 1 0 0\n", 32, 0, 0, false, {}},
        {"width beyond 32 bits", "4294967296 32 100 1 0 0\n", 0, 0, 0, false, {}},
        {"negative frame time", "32 32 -100 1 0 0\n", 32, 32, 0, false, {}},
        {"frame time with a unit", "32 32 100ms 1 0 0\n", 32, 32, 0, false, {}},
        {"largest 32-bit size", "4294967295 0007 0 0 0 0\n", 4294967295u, 7, 0, false,
         Frames({{0, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case: all of them use the name sheet, and an entry still cached from
        // the case before would hide the new text.
        test::TempDataDir dir;
        // The image stays 128x32 throughout, so the expected sizes can only come from the
        // description; the empty file gives 0x0, not the image's size.
        dir.WriteImage("sheet.png", 128, 32);
        dir.WriteFile("sheet.spr", c.spr);
        test::StdoutCapture capture;
        capture.Start();
        SpriteInfo* info = SpriteInfo::Get("sheet");
        EXPECT_EQ(capture.Stop(), ""); // a description file, however bad, is read silently
        // ASSERT leaves the whole test here, because the checks below dereference info.
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->surface, nullptr);
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->height, c.height);
        EXPECT_EQ(info->frameTime, c.frameTime);
        EXPECT_EQ(info->loop, c.loop);
        EXPECT_EQ(Frames(info->frames), c.frames);
    }
}

TEST(SpriteInfo, MissingDescriptionIsOneStaticFrame)
{
    test::TempDataDir dir;
    dir.WriteImage("portrait.png", 48, 24);
    test::StdoutCapture capture;
    capture.Start();
    SpriteInfo* info = SpriteInfo::Get("portrait");
    // The second call must return the same pointer and print nothing, so the captured text holds
    // the message a single time.
    SpriteInfo* again = SpriteInfo::Get("portrait");
    EXPECT_EQ(capture.Stop(), "No sprite info: portrait.spr\nSize: 48x24\n"); // once
    EXPECT_EQ(again, info);
    EXPECT_EQ(info->width, 48u);
    EXPECT_EQ(info->height, 24u);
    EXPECT_EQ(info->frameTime, 0u);
    EXPECT_FALSE(info->loop);
    EXPECT_EQ(Frames(info->frames), Frames({{0, 0}}));
}

TEST(SpriteInfo, MissingImageThrowsAndCachesNothing)
{
    test::TempDataDir dir;
    dir.WriteFile("ghost.spr", "32 32 100 1 0 0\n"); // not even looked at
    // Two attempts show that a failure is not remembered: the second must throw just like the
    // first, not return a half-made entry.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        test::StdoutCapture capture;
        capture.Start();
        try {
            SpriteInfo::Get("ghost");
            // Reached only when Get returns normally. An exception of a type other than
            // std::string is not caught here and fails the test through gtest.
            ADD_FAILURE() << "no exception";
        } catch (std::string& error) {
            EXPECT_EQ(error, "Sprite oopsie srf: ghost");
        }
        EXPECT_EQ(capture.Stop(), "");
        EXPECT_FALSE(SpriteInfo::Exist("ghost"));
        // Looks into the container itself, so an entry left behind without a usable image would be
        // noticed too.
        EXPECT_EQ(SpriteInfo::sprites.count("ghost"), 0u);
    }
    // Once the image is there, the same name loads.
    dir.WriteImage("ghost.png", 32, 32);
    EXPECT_NE(SpriteInfo::Get("ghost"), nullptr);
}

TEST(SpriteInfo, CacheLoadsEachNameOnce)
{
    test::TempDataDir dir;
    dir.WriteSprite("unit", 32, 32, 2, 100, true);
    dir.WriteImage("plain.png", 8, 8);

    EXPECT_FALSE(SpriteInfo::Exist("unit")); // files exist, but nobody asked yet
    EXPECT_FALSE(SpriteInfo::Exist("plain"));
    SpriteInfo* unit = SpriteInfo::Get("unit");
    // Loading plain prints the missing-description message; the capture keeps it out of the test
    // log.
    test::StdoutCapture capture;
    capture.Start();
    SpriteInfo::Get("plain");
    capture.Stop();
    EXPECT_TRUE(SpriteInfo::Exist("unit"));
    EXPECT_TRUE(SpriteInfo::Exist("plain")); // also without a description file
    EXPECT_FALSE(SpriteInfo::Exist("Unit"));

    // Read from disk once: changing or removing the files changes nothing.
    dir.Remove("unit.png");
    // If this were read again, unit would turn into 8x8 with one frame, which the width and frame
    // count below would show.
    dir.WriteFile("unit.spr", "8 8 0 0 0 0\n");
    EXPECT_EQ(SpriteInfo::Get("unit"), unit);
    EXPECT_EQ(unit->width, 32u);
    EXPECT_EQ(unit->frames.size(), 2u);
    // Just unit and plain: asking Exist for "Unit" must not have added an entry.
    EXPECT_EQ(SpriteInfo::sprites.size(), 2u);
}

} // namespace
