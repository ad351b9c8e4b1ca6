/*
 * Exercises the surface helpers by painting solid-coloured surfaces, drawing one onto another and
 * reading the pixels back. Most drawing tests start from a white target and count the pixels of
 * one colour, so a stray pixel outside the expected area shows up as well as a missing one. The
 * clipping tests also probe single pixels on both sides of an edge, which catches a picture of the
 * right size in the wrong place. Surfaces are created and freed within each test; the screen's
 * size and format are read as shared state.
 */
#include "frame/Surface.h"

#include "frame/MainLoop.h"
#include "support/TestData.h"

#include <SDL.h>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr Uint32 WHITE = 0xFFFFFF;
constexpr Uint32 RED = 0xFF0000;

// The caller owns the result and must free it. SDL_MapRGB takes 8-bit channels, so the shifted
// values need no mask: for 0x336699, rgb >> 8 is 0x3366 and arrives as 0x66.
SDL_Surface* Filled(int w, int h, Uint32 rgb)
{
    SDL_Surface* s = CreateSurface(w, h);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, rgb >> 16, rgb >> 8, rgb));
    return s;
}

// Number of pixels of the given colour.
int Count(SDL_Surface* s, Uint32 rgb)
{
    // Each comparison adds 1 or 0, as == binds tighter than +=.
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            n += test::PixelAt(s, x, y) == rgb;
    return n;
}

TEST(Surface, GetScreenSizeWritesOnlyThroughGivenPointers)
{
    // -1 can't be a real size, so a value still at -1 proves that nothing was written to it.
    int w = -1, h = -1;
    GetScreenSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    w = h = -1;
    GetScreenSize(nullptr, &h);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(w, -1);
    h = -1;
    GetScreenSize(&w, nullptr);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, -1);
    // Nothing to compare here: the call passes by returning without touching either pointer.
    GetScreenSize(nullptr, nullptr);
}

TEST(Surface, CreateSurfaceIsBlackAndOpaqueInTheScreenFormat)
{
    SDL_Surface* s = CreateSurface(30, 20);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 30);
    EXPECT_EQ(s->h, 20);
    EXPECT_EQ(s->format->BitsPerPixel, screen->format->BitsPerPixel);
    EXPECT_EQ(s->format->Rmask, screen->format->Rmask);
    EXPECT_EQ(Count(s, 0x000000), 30 * 20);

    // Black over white shows the opacity: if the new surface were transparent, white would remain
    // and the count would fall short of 600.
    SDL_Surface* target = Filled(40, 40, WHITE);
    DrawSurface(s, target, Position{5, 5});
    EXPECT_EQ(Count(target, 0x000000), 30 * 20);
    EXPECT_EQ(test::PixelAt(target, 4, 4), WHITE);
    SDL_FreeSurface(target);
    SDL_FreeSurface(s);
}

TEST(Surface, LoadIMGReadsFromDataAndIsSilentWhenMissing)
{
    test::TempDataDir dir;
    dir.WriteImage("menu_bg.png", 12, 7, 0x336699);
    test::StdoutCapture capture;
    // Capturing starts after the image is written, so only output from the loads can fail the
    // check.
    capture.Start();
    SDL_Surface* found = LoadIMG("menu_bg.png");
    SDL_Surface* missing = LoadIMG("no_such.png");
    SDL_Surface* notInData = LoadIMG("../data/menu_bg.png"); // the name is used as given
    EXPECT_EQ(capture.Stop(), "");

    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->w, 12);
    EXPECT_EQ(found->h, 7);
    EXPECT_NE(found->format->Amask, 0u); // keeps per-pixel alpha
    // (11, 6) is the last pixel of the 12 x 7 image.
    EXPECT_EQ(test::PixelAt(found, 11, 6), 0x336699u);
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(notInData, nullptr); // data/../data/menu_bg.png
    SDL_FreeSurface(found);
    SDL_FreeSurface(notInData);
}

TEST(Surface, NullSurfacesDrawNothing)
{
    SDL_Surface* target = Filled(10, 10, WHITE);
    SDL_Surface* source = Filled(4, 4, RED);
    DrawSurface(nullptr, target, Position{0, 0});
    DrawSurface(nullptr, Position{0, 0}, Size{4, 4}, target, Position{0, 0});
    DrawSurface(source, nullptr, Position{0, 0});
    DrawSurface(source, Position{0, 0}, Size{4, 4}, nullptr, Position{0, 0});
    // All 10 x 10 pixels stay white; the two calls with a null target only have to return.
    EXPECT_EQ(Count(target, WHITE), 100);
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
}

TEST(Surface, NegativePositionsClipAtTheEdges)
{
    // A 30 x 20 source with a red left half and a black right half.
    SDL_Surface* source = Filled(30, 20, 0x000000);
    SDL_Rect left = {0, 0, 15, 20};
    SDL_FillRect(source, &left, SDL_MapRGB(source->format, 0xFF, 0, 0));
    SDL_Surface* target = Filled(100, 100, WHITE);

    DrawSurface(source, target, Position{-10, -10});
    EXPECT_EQ(test::PixelAt(target, 0, 0), RED);    // source (10, 10)
    EXPECT_EQ(test::PixelAt(target, 4, 9), RED);    // source (14, 19)
    EXPECT_EQ(test::PixelAt(target, 5, 0), 0u);     // source (15, 10)
    EXPECT_EQ(test::PixelAt(target, 19, 9), 0u);    // source (29, 19)
    EXPECT_EQ(test::PixelAt(target, 20, 0), WHITE);
    EXPECT_EQ(test::PixelAt(target, 0, 10), WHITE);
    // Ten columns and ten rows are cut off, leaving 20 x 10 of the 30 x 20 source.
    EXPECT_EQ(Count(target, WHITE), 100 * 100 - 20 * 10);

    // The partial form: the source rectangle's corner, then the position.
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0xFF, 0xFF, 0xFF));
    // Source columns 10 to 19 start at x = -3, so 13 to 19 land on 0 to 6; rows 95 to 99 just fit.
    DrawSurface(source, Position{10, 0}, Size{10, 5}, target, Position{-3, 95});
    EXPECT_EQ(test::PixelAt(target, 0, 95), RED);  // source (13, 0)
    EXPECT_EQ(test::PixelAt(target, 1, 99), RED);  // source (14, 4)
    EXPECT_EQ(test::PixelAt(target, 2, 95), 0u);   // source (15, 0)
    EXPECT_EQ(test::PixelAt(target, 6, 99), 0u);   // source (19, 4)
    EXPECT_EQ(test::PixelAt(target, 7, 95), WHITE);
    EXPECT_EQ(Count(target, WHITE), 100 * 100 - 7 * 5);
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
}

TEST(Surface, FarPositionsNeverWrapIntoView)
{
    // An SDL_Rect holds 16 bits: a position that would wrap to a visible spot
    // must draw nothing at all. The target is wide enough to show where
    // 70000 would land after wrapping (4464).
    struct Case {
        int32_t x, y;
    };
    // Cut to 16 bits, 65536 + 10 would become 10, INT32_MIN would become 0 and INT32_MAX would
    // become -1, all of which would show part of the source.
    const Case cases[] = {
        {65536 + 10, 0}, {-65536, 0},       {-65536 + 10, 5}, {70000, 0},
        {0, 65536 + 2},  {10, -65536 + 1}, {INT32_MAX, 0},   {INT32_MIN, 0},
        {0, INT32_MIN},  {32768, 0},        {-32769 - 20, 0},
    };
    SDL_Surface* source = Filled(40, 4, RED);
    SDL_Surface* target = Filled(4600, 8, WHITE);
    // The target is not repainted between cases, so a stray draw also fails the cases after it;
    // the first trace reported is the culprit.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        DrawSurface(source, target, Position{c.x, c.y});
        DrawSurface(source, Position{0, 0}, Size{40, 4}, target, Position{c.x, c.y});
        EXPECT_EQ(Count(target, WHITE), 4600 * 8);
    }
    // Inside the range, far right still lands where it should.
    DrawSurface(source, target, Position{4464, 2});
    EXPECT_EQ(test::PixelAt(target, 4464, 2), RED);
    // The far corner: 4464 + 39 and 2 + 3.
    EXPECT_EQ(test::PixelAt(target, 4503, 5), RED);
    EXPECT_EQ(Count(target, RED), 40 * 4);
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
}

TEST(Surface, HugeSizesAndCornersDoNotWrap)
{
    SDL_Surface* source = Filled(40, 20, RED);
    SDL_Surface* target = Filled(100, 100, WHITE);
    struct Case {
        Position corner;
        Size size;
        Position where;
        int red; // pixels drawn
    };
    // In the third case 30 of the 40 columns fall off the left edge, leaving 10 x 5. In the last
    // three, a wrapped corner would become 0 or 5 and wrongly draw red.
    const Case cases[] = {
        // A size past 16 bits would wrap to 20 x 20; the source's own edge clips.
        {{0, 0}, {65536 + 20, 20}, {0, 0}, 40 * 20},
        {{0, 0}, {UINT32_MAX, UINT32_MAX}, {0, 0}, 40 * 20},
        {{0, 0}, {UINT32_MAX, 5}, {-30, 0}, 10 * 5},
        // A corner past 16 bits lies outside the source: nothing.
        {{65536, 0}, {40, 20}, {0, 0}, 0},
        {{-65536 + 5, 0}, {40, 20}, {0, 0}, 0},
        {{0, 65536}, {40, 20}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.corner.x) + " " + std::to_string(c.size.w) + " " +
                     std::to_string(c.where.x));
        // Red left by the case before would be counted again, so each case starts from white.
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0xFF, 0xFF, 0xFF));
        DrawSurface(source, c.corner, c.size, target, c.where);
        EXPECT_EQ(Count(target, RED), c.red);
    }
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
}

} // namespace
