// The playing screen's picture, read back from the composed map view, HUD
// view and window: the copper gauge, the life bar, the portrait, the
// selection frame and the placement preview.
#include "play/Game.h"

#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Object.h"
#include "support/Events.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace {

using test::PixelAt;

// Colours of the synthetic assets.
constexpr Uint32 TERRAIN = 0x205020, HUD = 0x303030, ORANGE = 0xFF8C00, RED = 0xFF0000,
                 FRAME0 = 0x104080, FRAME2 = 0x304080, BUILD_FREE = 0x00FF00,
                 BUILD_USED = 0xFF0000;

//   (3,3) electron   (6,3) MCU 2x2   (10,3) power station 1x2
//   (12,7) blocked terrain under the free (12,6)
const std::string DRAW_LEVEL = test::LevelText(
    40, 40, {{3, 3, "e"}, {6, 3, "mc"}, {10, 3, "p"}, {12, 7, "1"}, {30, 30, "o"}});

class GameDrawTest : public test::PlayFixture {
protected:
    void Draw()
    {
        if (!target)
            target = CreateSurface(800, 600);
        currentState->Draw(target);
    }
    void TearDown() override
    {
        SDL_FreeSurface(target);
        target = nullptr;
        PlayFixture::TearDown();
    }
    Object* At(Coordinates t) { return game->GetLevel()->GetObject(t); }
    // Map view pixel at the middle-ish of a tile, shifted by the camera.
    Uint32 TilePixel(Game* g, Coordinates t, int dx = 20, int dy = 20)
    {
        return PixelAt(g->mapView, t.x * 32 + dx - g->camera.x, t.y * 32 + dy - g->camera.y);
    }
    // Length of the run of colour starting at (x, y) going right (dx) or down (dy).
    static int Run(SDL_Surface* s, int x, int y, int dx, int dy, Uint32 colour)
    {
        int n = 0;
        while (x < s->w && y < s->h && PixelAt(s, x, y) == colour) {
            ++n;
            x += dx;
            y += dy;
        }
        return n;
    }

    SDL_Surface* target = nullptr;
};

TEST_F(GameDrawTest, CopperGaugeRisesFromTheBottomInProportion)
{
    Game* g = Start(DRAW_LEVEL);
    struct Case {
        uint32_t copper;
        int height;
    } cases[] = {{10, 40}, {100, 400}, {0, 0}, {1, 4}, {55, 220}, {99, 396}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "copper " << c.copper);
        g->copper = c.copper;
        Draw();
        const int top = 580 - c.height;
        EXPECT_EQ(PixelAt(g->hudView, 160, 579), c.height > 0 ? ORANGE : HUD);
        EXPECT_EQ(PixelAt(g->hudView, 160, 580), HUD);
        EXPECT_EQ(PixelAt(g->hudView, 160, top - 1), HUD);
        if (c.height == 0)
            continue;
        EXPECT_EQ(Run(g->hudView, 160, top, 0, 1, ORANGE), c.height);
        EXPECT_EQ(Run(g->hudView, 140, 579, 1, 0, ORANGE), 40);
        EXPECT_EQ(PixelAt(g->hudView, 139, 579), HUD);
        // The HUD is copied beside the map view.
        EXPECT_EQ(PixelAt(target, 600 + 160, 579), ORANGE);
        EXPECT_EQ(PixelAt(target, 600 + 160, top - 1), HUD);
    }
}

TEST_F(GameDrawTest, LifeBarIsProportionalAndCappedAtNinetyPixels)
{
    Game* g = Start(DRAW_LEVEL);
    Object* electron = At({3, 3});
    g->selected = electron;
    struct Case {
        int32_t life;
        int width;
    } cases[] = {{10, 90}, {5, 45}, {1, 9}, {3, 27}, {9, 81}, {15, 90}, {1000, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << " of 10");
        electron->life = c.life;
        Draw();
        EXPECT_EQ(Run(g->hudView, 6, 6, 1, 0, RED), c.width);
        EXPECT_EQ(Run(g->hudView, 6, 6, 0, 1, RED), 8);
        EXPECT_EQ(PixelAt(g->hudView, 5, 6), HUD);
        EXPECT_EQ(PixelAt(g->hudView, 6 + c.width, 10), HUD); // the empty part is not drawn
    }
}

TEST_F(GameDrawTest, PortraitShowsFrameZeroCentredOnThePortraitPlace)
{
    Game* g = Start(DRAW_LEVEL);
    struct Case {
        Coordinates tile;
        int left, top, size;
        bool animated;
    } cases[] = {
        {{3, 3}, 146, 22, 32, true}, // an electron: 32 x 32 around (162, 38)
        {{6, 3}, 130, 6, 64, false}, // an MCU: 64 x 64 around the same point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "object at " << c.tile.x << "," << c.tile.y);
        g->selected = At(c.tile);
        if (c.animated)
            g->selected->sprite.SetFrame(2); // the portrait ignores the object's own frame
        Draw();
        const int right = c.left + c.size - 1, bottom = c.top + c.size - 1;
        for (auto [x, y] : {std::pair{c.left, c.top}, {right, c.top}, {c.left, bottom}, {right, bottom}})
            EXPECT_EQ(PixelAt(g->hudView, x, y), FRAME0) << x << "," << y;
        EXPECT_EQ(PixelAt(g->hudView, c.left - 1, c.top + 5), HUD);
        EXPECT_EQ(PixelAt(g->hudView, right + 1, c.top + 5), HUD);
        EXPECT_EQ(PixelAt(g->hudView, c.left + 5, bottom + 1), HUD);
        if (c.animated) {
            EXPECT_EQ(TilePixel(g, c.tile, 5, 5), FRAME2); // on the map: its own frame
        }
    }

    g->selected = nullptr;
    Draw();
    EXPECT_EQ(PixelAt(g->hudView, 162, 38), HUD);
    EXPECT_EQ(PixelAt(g->hudView, 6, 6), HUD);
    EXPECT_EQ(PixelAt(g->hudView, 160, 579), ORANGE); // the gauge is still there
    EXPECT_EQ(PixelAt(g->hudView, 15, 101), 0x204080u); // and the move button, on
}

// A selection picture whose nine pieces have nine colours.
Uint32 PieceColour(int column, int row)
{
    return Uint32(0x40 + 0x40 * column) << 16 | Uint32(0x40 + 0x40 * row) << 8 | 0xEE;
}

TEST_F(GameDrawTest, SelectionFrameIsOnePieceForATileAndFourCornersOtherwise)
{
    dir.WriteGameAssets(DRAW_LEVEL);
    SDL_Surface* pieces = SDL_CreateRGBSurface(SDL_SWSURFACE, 96, 96, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            SDL_Rect r = {Sint16(column * 32), Sint16(row * 32), 32, 32};
            SDL_FillRect(pieces, &r, PieceColour(column, row));
        }
    ASSERT_EQ(SDL_SaveBMP(pieces, (dir.Path() + "/data/selection2.png").c_str()), 0);
    SDL_FreeSurface(pieces);
    // Small pictures, so that the frame drawn under the objects shows.
    dir.WriteFile("electron.spr", "8 8 0 0\n0 0\n");
    dir.WriteFile("mcu.spr", "8 8 0 0\n0 0\n");
    dir.WriteFile("power2.spr", "8 8 0 0\n0 0\n");
    Game* g = StartWritten();

    struct Piece {
        Coordinates tile;
        int column, row;
    };
    struct Case {
        const char* what;
        Coordinates select;
        std::vector<Piece> pieces;
        std::vector<Coordinates> bare;
    } cases[] = {
        {"electron", {3, 3}, {{{3, 3}, 1, 1}}, {{2, 3}, {4, 3}, {3, 2}, {3, 4}}},
        {"MCU", {7, 4}, {{{6, 3}, 0, 0}, {{7, 3}, 2, 0}, {{6, 4}, 0, 2}, {{7, 4}, 2, 2}},
         {{5, 3}, {8, 3}, {6, 5}}},
        {"power station", {10, 4}, {{{10, 3}, 2, 0}, {{10, 4}, 2, 2}}, {{11, 3}, {10, 5}}},
        {"nothing", {15, 15}, {}, {{3, 3}, {6, 3}, {10, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::PushClickTile(c.select, g->camera);
        PumpEvents();
        Draw();
        for (const Piece& p : c.pieces) {
            EXPECT_EQ(TilePixel(g, p.tile), PieceColour(p.column, p.row)) << p.tile.x << "," << p.tile.y;
            EXPECT_EQ(TilePixel(g, p.tile, 31, 31), PieceColour(p.column, p.row));
        }
        for (Coordinates t : c.bare)
            EXPECT_EQ(TilePixel(g, t), TERRAIN) << t.x << "," << t.y;
    }

    // It follows a walking unit and the camera.
    test::PushClickTile({3, 3}, g->camera);
    PumpEvents();
    g->selected->position.x += 5;
    test::SetKey(SDLK_RIGHT, true);
    test::SetKey(SDLK_DOWN, true);
    Frame(50);
    test::SetKey(SDLK_RIGHT, false);
    test::SetKey(SDLK_DOWN, false);
    ASSERT_EQ(g->camera.x, 40);
    Draw();
    EXPECT_EQ(PixelAt(g->mapView, 96 + 5 + 31 - 40, 96 + 20 - 40), PieceColour(1, 1));
    EXPECT_EQ(PixelAt(g->mapView, 96 + 5 + 32 - 40, 96 + 20 - 40), TERRAIN);
}

TEST_F(GameDrawTest, PlacementPreviewJudgesTheTileUnderTheMouseByTheBuildRule)
{
    struct Case {
        const char* what;
        Button Game::*mode; // null: the mode is set below
        int32_t buildMode;
        Coordinates tile;
        Uint32 upper, lower; // colours at the tile and the one below
    } cases[] = {
        {"power over blocked terrain: free over used", &Game::powerButton, 0, {12, 6}, BUILD_FREE,
         BUILD_USED},
        {"power on two free tiles", &Game::powerButton, 0, {14, 6}, BUILD_FREE, BUILD_FREE},
        {"power on an electron", &Game::powerButton, 0, {3, 2}, BUILD_FREE, BUILD_USED},
        {"track: one piece only", &Game::trackButton, 0, {12, 6}, BUILD_FREE, TERRAIN},
        {"track on blocked terrain", &Game::trackButton, 0, {12, 7}, BUILD_USED, TERRAIN},
        {"ground on open ground", &Game::groundButton, 0, {14, 6}, BUILD_FREE, TERRAIN},
        {"electron mode: no preview", nullptr, Game::BUILD_ELECTRON, {14, 6}, TERRAIN, TERRAIN},
        {"no build mode: no preview", nullptr, Game::BUILD_NONE, {14, 6}, TERRAIN, TERRAIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game* g = Start(DRAW_LEVEL);
        g->copper = 100;
        Frame(16);
        if (c.mode) {
            test::PushClickOn(g->*c.mode);
            PumpEvents();
        } else {
            g->buildMode = c.buildMode;
        }
        test::PushMotion(c.tile.x * 32 + 16, c.tile.y * 32 + 16);
        PumpEvents();
        Draw();
        EXPECT_EQ(TilePixel(g, c.tile), c.upper);
        EXPECT_EQ(TilePixel(g, {c.tile.x, c.tile.y + 1}), c.lower);
    }
}

TEST_F(GameDrawTest, PlacementPreviewStaysOnTheMapTileWhenTheCameraScrolls)
{
    Game* g = Start(DRAW_LEVEL);
    g->copper = 100;
    Frame(16);
    test::PushClickOn(g->powerButton);
    test::PushMotion(12 * 32 + 16, 6 * 32 + 16);
    PumpEvents();
    test::SetKey(SDLK_RIGHT, true);
    test::SetKey(SDLK_DOWN, true);
    Frame(50);
    test::SetKey(SDLK_RIGHT, false);
    test::SetKey(SDLK_DOWN, false);
    ASSERT_EQ(g->camera.x, 40);
    ASSERT_EQ(g->camera.y, 40);
    Draw();
    // Map tile (12, 6) is now at view pixel (344, 152).
    EXPECT_EQ(PixelAt(g->mapView, 344, 152), BUILD_FREE);
    EXPECT_EQ(PixelAt(g->mapView, 375, 183), BUILD_FREE);
    EXPECT_EQ(PixelAt(g->mapView, 344, 184), BUILD_USED);
    EXPECT_EQ(PixelAt(g->mapView, 376, 152), TERRAIN);
    EXPECT_EQ(PixelAt(g->mapView, 12 * 32 + 16, 6 * 32 + 16), TERRAIN); // not where it was
    // The map view is the left of the window.
    EXPECT_EQ(PixelAt(target, 344, 152), BUILD_FREE);
}

} // namespace
