/*
 * Checks a Sprite's animation and drawing against small sheets written to a TempDataDir. The
 * timing tests feed milliseconds to Update and read back the frame, the leftover time and the
 * finished flag. The drawing tests blit onto a white surface and look at single pixels or count
 * those that changed. Each sheet frame has its own colour, so a pixel also tells which frame was
 * drawn.
 */
#include "sprites/Sprite.h"

#include "frame/Surface.h"
#include "sprites/SpriteInfo.h"
#include "support/TestData.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr Uint32 WHITE = 0xFFFFFF;

// WriteSprite paints frame i of a sheet in this colour.
Uint32 FrameColour(int i) { return (Uint32(0x10 * (i + 1)) << 16) | 0x4080; }

// The caller owns the surface and must free it with SDL_FreeSurface.
SDL_Surface* WhiteTarget(int w, int h)
{
    SDL_Surface* s = CreateSurface(w, h);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0xFF, 0xFF, 0xFF));
    return s;
}

// Counts the pixels that differ from rgb. Against a white target this gives the drawn area, so a
// 32x32 frame wholly in view counts 1024 and a skipped draw counts 0.
int CountNot(SDL_Surface* s, Uint32 rgb)
{
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            n += test::PixelAt(s, x, y) != rgb;
    return n;
}

TEST(Sprite, NonLoopingPlaysOnceAndFinishes)
{
    test::TempDataDir dir;
    dir.WriteSprite("anim", 32, 32, 4, 100, false);
    Sprite s("anim", {0, 0}, 0);
    for (unsigned expected : {1u, 2u, 3u}) {
        s.Update(100);
        EXPECT_EQ(s.GetFrame(), expected);
        EXPECT_FALSE(s.IsFinished());
    }
    // The last frame gets its full 100 ms as well: the third update reaches frame 3, and only this
    // fourth one ends the animation, without moving the frame.
    s.Update(100);
    EXPECT_EQ(s.GetFrame(), 3u);
    EXPECT_TRUE(s.IsFinished());
}

TEST(Sprite, AnimationSteps)
{
    // The argument of one Update call, then the state expected right after it; elapsed is the time
    // not yet used up by a frame step.
    struct Step {
        unsigned ms;
        unsigned frame;
        unsigned elapsed;
        bool finished;
    };
    struct Case {
        const char* name;
        int frames;
        int frameTime;
        bool loop;
        std::vector<Step> steps;
    };
    // Elapsed grows by the update's ms and loses at most one frame time per call. In the long
    // update case 250 ms gives frame 1 with 150 left, 1 more gives frame 2 with 51 left, and 49
    // more makes exactly 100, so frame 3 with 0 left. A finished sprite still counts this way: 200
    // + 5000 - 100 = 5100. With frame time 0 nothing is taken off, so the time just adds up.
    const Case cases[] = {
        {"looping wraps and never finishes", 4, 100, true,
         {{100, 1, 0, false},
          {100, 2, 0, false},
          {100, 3, 0, false},
          {100, 0, 0, false},
          {100, 1, 0, false},
          {100, 2, 0, false}}},
        {"non-looping stays on its last frame", 4, 100, false,
         {{300, 1, 200, false},
          {100, 2, 200, false},
          {100, 3, 200, false},
          {100, 3, 200, true},
          {100, 3, 200, true},
          {5000, 3, 5100, true}}},
        // One frame step per call at most; the rest carries over.
        {"long update advances one frame", 4, 100, true,
         {{250, 1, 150, false}, {1, 2, 51, false}, {49, 3, 0, false}, {99, 3, 99, false}}},
        {"short updates add up", 4, 100, false,
         {{40, 0, 40, false}, {40, 0, 80, false}, {19, 0, 99, false}, {1, 1, 0, false}}},
        {"frame time 0 never moves", 4, 0, false,
         {{100, 0, 100, false}, {100000, 0, 100100, false}}},
        {"single looping frame", 1, 50, true, {{50, 0, 0, false}, {60, 0, 10, false}}},
        {"single non-looping frame", 1, 50, false, {{49, 0, 49, false}, {1, 0, 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory per case, since the name anim is reused with other frame counts and
        // times.
        test::TempDataDir dir;
        dir.WriteSprite("anim", 8, 8, c.frames, c.frameTime, c.loop);
        Sprite s("anim", {0, 0}, 0);
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            s.Update(step.ms);
            EXPECT_EQ(s.GetFrame(), step.frame);
            EXPECT_EQ(s.elapsed, step.elapsed);
            EXPECT_EQ(s.IsFinished(), step.finished);
        }
    }
}

TEST(Sprite, WithoutDescriptionAlwaysShowsTheWholeImage)
{
    test::TempDataDir dir;
    dir.WriteImage("logo.png", 20, 10, 0x123456);
    test::StdoutCapture capture;
    capture.Start();
    Sprite s("logo", {3, 4}, 0);
    capture.Stop();
    // Without a description the frame time is 0, so even a very long update neither steps nor
    // finishes the sprite.
    s.Update(100000);
    EXPECT_EQ(s.GetFrame(), 0u);
    EXPECT_FALSE(s.IsFinished());
    SDL_Surface* target = WhiteTarget(40, 40);
    s.Draw(target, {0, 0});
    EXPECT_EQ(test::PixelAt(target, 3, 4), 0x123456u);
    // The far corner of the 20x10 image placed at 3,4: 3 + 19 = 22 and 4 + 9 = 13. Its area is the
    // 200 pixels counted below.
    EXPECT_EQ(test::PixelAt(target, 22, 13), 0x123456u);
    EXPECT_EQ(CountNot(target, WHITE), 200);
    SDL_FreeSurface(target);
}

TEST(Sprite, DrawsTheCurrentFrameAtPositionMinusOffset)
{
    test::TempDataDir dir;
    dir.WriteSprite("unit", 32, 32, 4, 100, true);
    Sprite s("unit", {100, 50}, 2);
    SDL_Surface* target = WhiteTarget(200, 120);
    s.Draw(target, {32, 0});
    // 100 - 32 = 68 is the left edge on the target; the far corner is at 68 + 31 = 99 and 50 + 31
    // = 81. The four white pixels after that lie just outside the left, top, right and bottom
    // edges.
    EXPECT_EQ(test::PixelAt(target, 68, 50), FrameColour(2));
    EXPECT_EQ(test::PixelAt(target, 99, 81), FrameColour(2));
    EXPECT_EQ(test::PixelAt(target, 67, 50), WHITE);
    EXPECT_EQ(test::PixelAt(target, 68, 49), WHITE);
    EXPECT_EQ(test::PixelAt(target, 100, 50), WHITE);
    EXPECT_EQ(test::PixelAt(target, 68, 82), WHITE);
    EXPECT_EQ(CountNot(target, WHITE), 32 * 32);

    // After a step the next frame replaces it; a moved sprite draws there.
    s.Update(100);
    s.SetPosition({0, 0});
    // A negative offset moves the sprite right and down: 0 - -5 = 5 and 0 - -6 = 6. The first
    // picture is still on the target, but begins at x 68, clear of the pixels checked here.
    s.Draw(target, {-5, -6});
    EXPECT_EQ(test::PixelAt(target, 5, 6), FrameColour(3));
    EXPECT_EQ(test::PixelAt(target, 36, 37), FrameColour(3));
    SDL_FreeSurface(target);
}

TEST(Sprite, FinishedSpriteIsNotDrawnEvenAfterSetFrame)
{
    test::TempDataDir dir;
    dir.WriteSprite("boom", 16, 16, 2, 100, false);
    Sprite s("boom", {0, 0}, 0);
    s.Update(100);
    // The first update moves to frame 1, the last one; this second one finishes the animation.
    s.Update(100);
    ASSERT_TRUE(s.IsFinished());
    // Choosing a frame does not restart the sprite: the finished flag stays set, and that flag is
    // what keeps Draw from painting.
    s.SetFrame(0);
    EXPECT_EQ(s.GetFrame(), 0u);
    EXPECT_TRUE(s.IsFinished());
    SDL_Surface* target = WhiteTarget(32, 32);
    s.Draw(target, {0, 0});
    EXPECT_EQ(CountNot(target, WHITE), 0);
    SDL_FreeSurface(target);
}

TEST(Sprite, SetFrameLeavesTheTimeAlone)
{
    test::TempDataDir dir;
    dir.WriteSprite("track", 16, 16, 16);
    Sprite s("track", {0, 0}, 0);
    s.Update(70);
    s.SetFrame(11);
    EXPECT_EQ(s.GetFrame(), 11u);
    // The 70 ms gathered before SetFrame must still count towards the next step.
    EXPECT_EQ(s.elapsed, 70u);
    SDL_Surface* target = WhiteTarget(16, 16);
    s.Draw(target, {0, 0});
    EXPECT_EQ(test::PixelAt(target, 8, 8), FrameColour(11));
    SDL_FreeSurface(target);
}

TEST(Sprite, FramesThatDoNotExistDrawNothing)
{
    // An empty frame list, or an index at or past its end: nothing is read
    // past the list (the sanitizer build checks) and nothing is drawn.
    struct Case {
        const char* name;
        const char* spr;
        unsigned frame;
    };
    // The cases with frame 0 all load an empty list, so even index 0 is past its end. The last two
    // load two frames, 0 and 1, which makes 2 the first index that does not exist.
    const Case cases[] = {
        {"header only", "16 16 100 1\n", 0},
        {"bad header", "16 16 100 7 0 0\n", 0},
        {"negative size", "-32 -32 100 1 0 0 32 0\n", 0},
        {"empty file", "", 0},
        {"index at the end", "16 16 100 1 0 0 16 0\n", 2},
        {"index far past the end", "16 16 100 1 0 0 16 0\n", UINT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataDir dir;
        // The green image is there in each case, so a frame drawn by mistake would show up on the
        // white target.
        dir.WriteImage("odd.png", 32, 16, 0x00FF00);
        dir.WriteFile("odd.spr", c.spr);
        Sprite s("odd", {0, 0}, c.frame);
        SDL_Surface* target = WhiteTarget(40, 40);
        s.Draw(target, {0, 0});
        EXPECT_EQ(CountNot(target, WHITE), 0);
        if (c.frame == 0) {
            // Stepping an empty list keeps it empty (a looping sprite wraps to
            // 0, which is still past the end).
            for (int i = 0; i < 5; ++i) {
                s.Update(100);
                s.Draw(target, {0, 0});
            }
            EXPECT_EQ(CountNot(target, WHITE), 0);
        }
        SDL_FreeSurface(target);
    }
}

TEST(Sprite, FarPositionsAndOffsetsNeverWrapIntoView)
{
    test::TempDataDir dir;
    dir.WriteSprite("unit", 32, 32, 1);
    struct Case {
        Position position;
        Position offset;
        int drawn; // pixels
    };
    // SDL 1.2 rectangles hold 16-bit coordinates, where 65536 + 10 would turn into 10 and land in
    // view. INT32_MAX + 100 does not even fit 32 bits. In the last two cases the inputs are large
    // but the differences are small, 5 and 8, so the whole sprite must appear.
    const Case cases[] = {
        {{65536 + 10, 10}, {0, 0}, 0},
        {{10, 10}, {65536, 0}, 0},
        {{10, 10}, {-65536, 0}, 0},
        {{INT32_MAX, 0}, {-100, 0}, 0}, // past 32 bits
        {{INT32_MIN, 0}, {100, 0}, 0},
        {{INT32_MIN + 5, 5}, {INT32_MIN, 0}, 32 * 32}, // differences that fit are fine
        {{70000, 0}, {70000 - 8, 0}, 32 * 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position.x) + " - " + std::to_string(c.offset.x));
        Sprite s("unit", c.position, 0);
        SDL_Surface* target = WhiteTarget(100, 100);
        s.Draw(target, c.offset);
        EXPECT_EQ(CountNot(target, WHITE), c.drawn);
        SDL_FreeSurface(target);
    }
}

TEST(Sprite, MissingSheetThrows)
{
    test::TempDataDir dir;
    try {
        Sprite s("nothing", {0, 0}, 0);
        ADD_FAILURE() << "no exception";
    } catch (std::string& error) {
        EXPECT_EQ(error, "Sprite oopsie srf: nothing");
    }
    // The exception leaves the Sprite constructor, and the failed load must not leave a cache
    // entry either.
    EXPECT_FALSE(SpriteInfo::Exist("nothing"));
}

} // namespace
