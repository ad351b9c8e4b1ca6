/*
 * Checks the helpers that decide how the game meets the desktop: which video drivers show no
 * window, whether a driver setting names a given driver, how far the window can be enlarged, and
 * whether a folder can be read. The first three are tables of plain inputs and results; the last
 * works on real files in a temporary working directory.
 */
#include "frame/Desktop.h"

#include "support/TestData.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names are compared whole and without regard to case: CACA counts as caca, but cacao does not.
TEST(Desktop, DriversThatShowNoWindow)
{
    struct Case {
        const char* driver;
        bool hidden;
    };
    const Case cases[] = {
        {"caca", true},    {"aalib", true},  {"dummy", true},     {"offscreen", true},
        {"evdev", true},   {"CACA", true},   {"x11", false},      {"wayland", false},
        {"KMSDRM", false}, {"fbcon", false}, {"directfb", false}, {"", false},
        {"cacao", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        EXPECT_EQ(ShowsNoWindow(c.driver), c.hidden);
    }
}

// The setting is a comma-separated list, and one whole entry has to match, in any case. An empty
// driver name matches nothing, not even the empty entries of a lone comma.
TEST(Desktop, WhatSdlVideoDriverAsksFor)
{
    struct Case {
        const char* setting; // null: unset
        const char* driver;
        bool named;
    };
    const Case cases[] = {
        {nullptr, "caca", false},
        {"", "caca", false},
        {"dummy", "dummy", true},
        {"DUMMY", "dummy", true},
        {"x11,offscreen", "offscreen", true},
        {"offscreen,x11", "offscreen", true},
        {"x11,offscreen", "x11", true},
        {"x11", "offscreen", false},
        {"offscreenx", "offscreen", false},
        {"off", "offscreen", false},
        {",", "", false},
        {"dummy", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + " / " + c.driver);
        EXPECT_EQ(NamesDriver(c.setting, c.driver), c.named);
    }
}

// The smaller of the two whole quotients wins, and never less than 1. For 3840x2160, 3840 / 800
// gives 4 and 2160 / 600 gives 3, so the scale is 3.
TEST(Desktop, TheLargestWholeScaleThatFits)
{
    struct Case {
        int w, h, scale;
    };
    const Case cases[] = {
        {1024, 768, 1},  {1600, 1200, 2}, {1599, 1200, 1}, {1600, 1199, 1},
        {1920, 1080, 1}, {2560, 1440, 2}, {3840, 2160, 3}, {5120, 2880, 4},
        {7680, 4320, 7}, {800, 600, 1},   {0, 0, 1},       {-1, 2000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(WindowScale(c.w, c.h, 800, 600), c.scale);
    }
    // A base width of zero gives 1 instead of a division by zero.
    EXPECT_EQ(WindowScale(1600, 1200, 0, 600), 1);
}

// An empty result means the folder can be read; otherwise the text is the system's reason.
TEST(Desktop, AFolderToReadDataFrom)
{
    test::TempDataDir dir; // the working directory, with an empty data/
    EXPECT_EQ(UnreadableFolder("data"), "");
    EXPECT_EQ(UnreadableFolder("missing"), "No such file or directory");
    dir.WriteFile("level1", "1 1 0");
    EXPECT_EQ(UnreadableFolder("data/level1"), "Not a directory");
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    EXPECT_EQ(UnreadableFolder("dangling"), "No such file or directory");
    ASSERT_EQ(symlink("data", "linked"), 0);
    EXPECT_EQ(UnreadableFolder("linked"), ""); // a link to a folder is that folder
    ASSERT_EQ(mkdir("locked", 0), 0);
    // root reads any folder; everyone else is refused this one.
    EXPECT_EQ(UnreadableFolder("locked"), geteuid() == 0 ? "" : "Permission denied");
    chmod("locked", 0700);
    rmdir("locked");
    // unlink removes the links themselves, so data/ stays in place.
    unlink("dangling");
    unlink("linked");
}

} // namespace
