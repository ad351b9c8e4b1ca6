// The level grid: cells on and off the map, placement over remains, the
// per-frame update with its counts and one-shot sprites, and drawing.
#include "level/Level.h"

#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "objects/Electron.h"
#include "objects/Ground.h"
#include "objects/MCU.h"
#include "objects/Oxygen.h"
#include "objects/Power.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "sprites/SpriteInfo.h"
#include "support/GameFixture.h"

#include <SDL.h>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A running game on a level written inline, reachable through `game` as the
// map objects expect.
class LevelTest : public test::GameFixture {
protected:
    void Start(const std::string& levelText) { GameFixture::Start(levelText, sheet); }

    std::function<void()> sheet; // writes a tile sheet of its own before the start
};

// Writes data/<name> (BMP content) with the colour of each pixel given by colour(x, y).
void WritePicture(const test::TempDataDir& dir, const std::string& name, int w, int h,
                  const std::function<Uint32(int, int)>& colour)
{
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = colour(x, y);
    ASSERT_EQ(SDL_SaveBMP(s, (dir.Path() + "/data/" + name).c_str()), 0);
    SDL_FreeSurface(s);
}

// Tile number i of a sheet with `columns` tiles per row has one colour of its own.
Uint32 TileColour(int i) { return (Uint32(0x20 + i * 9) << 16) | (Uint32(0xF0 - i * 5) << 8) | 0x11; }

void WriteTileSheet(const test::TempDataDir& dir, int columns, int rows)
{
    WritePicture(dir, "tiles.png", columns * TILE_SIZE, rows * TILE_SIZE, [&](int x, int y) {
        return TileColour((y / TILE_SIZE) * columns + x / TILE_SIZE);
    });
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b)
{
    if (a->w != b->w || a->h != b->h || a->pitch != b->pitch)
        return false;
    const size_t rowBytes = size_t(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<Uint8*>(b->pixels) + y * b->pitch, rowBytes) != 0)
            return false;
    return true;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr Target(int w, int h, Uint32 rgb = 0x123456)
{
    SurfacePtr s(CreateSurface(w, h));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    return s;
}

} // namespace

TEST_F(LevelTest, CellsOffTheMapAreNeverValidAlwaysUsedAndHoldNothing)
{
    Start("3 2\n0 0 0\n0 0 0\n");
    level->Update(16);
    ASSERT_FALSE(level->changed);
    Object* track = new Building::Track({0, 0});
    for (Coordinates c : std::vector<Coordinates>{{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2},
                                                  {INT32_MIN, INT32_MIN}, {INT32_MAX, 0},
                                                  {0, INT32_MAX}, {-1, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_FALSE(level->IsCoordinatesValid(c));
        EXPECT_TRUE(level->IsTerrainUsed(c));
        EXPECT_EQ(level->GetObject(c), nullptr);
        level->SetObject(c, track);
        EXPECT_EQ(level->GetObject(c), nullptr);
        EXPECT_FALSE(level->changed);
    }
    for (Coordinates c : std::vector<Coordinates>{{0, 0}, {2, 0}, {0, 1}, {2, 1}})
        EXPECT_TRUE(level->IsCoordinatesValid(c));
    level->AddObject(track); // the level owns it from here
}

TEST_F(LevelTest, BlockedFlagFollowsTerrainThenEveryPlacement)
{
    Start("4 1 0 5 -3 0");
    const bool fresh[] = {false, true, true, false};
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(level->IsTerrainUsed({x, 0}), fresh[x]) << x;

    // Clearing a cell forgets its terrain: it is open from then on.
    level->SetObject({1, 0}, nullptr);
    EXPECT_FALSE(level->IsTerrainUsed({1, 0}));
    EXPECT_EQ(level->Terrain()[1], 5);
    EXPECT_TRUE(level->changed);

    // A unit stepping onto blocked terrain and off it again leaves it open too.
    Object* electron = new Character::Electron({2, 0});
    level->AddObject(electron);
    EXPECT_TRUE(level->IsTerrainUsed({2, 0}));
    level->SetObject({2, 0}, nullptr);
    EXPECT_FALSE(level->IsTerrainUsed({2, 0}));
    EXPECT_EQ(level->GetObject({2, 0}), nullptr);
}

TEST_F(LevelTest, RemainsNoLongerBlockButAreStillReturned)
{
    Start("3 2\n7 mc 0\n0 0 0\n"); // the MCU also covers (2, 0), (1, 1), (2, 1)
    Object* mcu = At(1, 0);
    ASSERT_NE(mcu, nullptr);
    for (Coordinates c : std::vector<Coordinates>{{1, 0}, {2, 0}, {1, 1}, {2, 1}})
        EXPECT_TRUE(level->IsTerrainUsed(c));
    level->Update(16);
    mcu->SetLife(0, false);
    EXPECT_TRUE(level->changed);
    for (Coordinates c : std::vector<Coordinates>{{1, 0}, {2, 0}, {1, 1}, {2, 1}}) {
        EXPECT_FALSE(level->IsTerrainUsed(c));
        EXPECT_EQ(level->GetObject(c), mcu);
    }
    EXPECT_TRUE(level->IsTerrainUsed({0, 0}));
    // Remains stay listed and drawn; they are not finished by an update.
    level->Update(16);
    ASSERT_EQ(level->objects.size(), 1u);
    EXPECT_EQ(mcu->life, 0);
}

TEST_F(LevelTest, PlacingOnRemainsFinishesThemAndTheyLeaveAtTheNextUpdate)
{
    Start("3 1 t 0 0");
    Object* old = At(0, 0);
    old->SetLife(0, false);
    level->Update(16);

    Object* ground = new Building::Ground({0, 0});
    level->AddObject(ground);
    EXPECT_EQ(old->life, -1);
    EXPECT_EQ(At(0, 0), ground);
    EXPECT_TRUE(level->IsTerrainUsed({0, 0}));
    EXPECT_EQ(level->objects.size(), 2u); // still listed until the update
    level->Update(16);
    ASSERT_EQ(level->objects, std::vector<Object*>{ground});

    // A unit walking onto remains finishes them the same way.
    ground->SetLife(0, false);
    Object* electron = new Character::Electron({1, 0});
    level->AddObject(electron);
    level->SetObject({1, 0}, nullptr);
    level->SetObject({0, 0}, electron);
    EXPECT_EQ(ground->life, -1);
    EXPECT_EQ(At(0, 0), electron);
    level->Update(16);
    EXPECT_EQ(level->objects, std::vector<Object*>{electron});
}

TEST_F(LevelTest, PowerStationOnTheLastRowOccupiesOnlyItsTopCell)
{
    Start("2 2\n0 0\n0 0\n");
    Object* power = new Building::Power({1, 1});
    level->AddObject(power);
    EXPECT_EQ(At(1, 1), power);
    EXPECT_EQ(At(1, 0), nullptr);
    EXPECT_EQ(At(0, 1), nullptr);
    EXPECT_EQ(level->GetObject({1, 2}), nullptr);
    // Its death frees that cell and touches nothing else.
    power->SetLife(0, false);
    EXPECT_FALSE(level->IsTerrainUsed({1, 1}));
    EXPECT_EQ(At(1, 1), power);
}

TEST_F(LevelTest, UpdateCountsLivingUnitsAndUnlinksFinishedObjects)
{
    Start("4 1 e e o t");
    EXPECT_EQ(level->electronCount, 0); // nothing counted before the first update
    EXPECT_EQ(level->oxygenCount, 0);
    level->Update(16);
    EXPECT_EQ(level->electronCount, 2);
    EXPECT_EQ(level->oxygenCount, 1);

    Object* first = At(0, 0);
    Object* oxygen = At(2, 0);
    first->SetLife(0, false);
    oxygen->SetLife(-1, false);
    level->Update(16);
    EXPECT_EQ(level->electronCount, 1);
    EXPECT_EQ(level->oxygenCount, 0);
    ASSERT_EQ(level->objects.size(), 3u);
    EXPECT_EQ(level->objects[0], first); // remains stay, in order
    EXPECT_EQ(level->objects[1], At(1, 0));
    EXPECT_EQ(level->objects[2], At(3, 0));
    // A finished object is unlinked but its cell may still point at it, and
    // it stays valid: the level still owns it.
    EXPECT_EQ(At(2, 0), oxygen);
    EXPECT_EQ(oxygen->life, -1);

    At(1, 0)->SetLife(0, false);
    level->Update(16);
    EXPECT_EQ(level->electronCount, 0);
}

TEST_F(LevelTest, RemoveObjectFinishesAndUnlinksAtOnce)
{
    Start("2 1 t g");
    Object* track = At(0, 0);
    level->RemoveObject(track);
    EXPECT_EQ(track->life, -1);
    EXPECT_EQ(level->objects, std::vector<Object*>{At(1, 0)});
    EXPECT_FALSE(level->IsTerrainUsed({0, 0}));
}

TEST_F(LevelTest, OneShotSpritePlaysAtItsTileAndIsDroppedWhenFinished)
{
    Start("6 6\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n");
    level->AddOneShotSprite("spark", {3, 4}); // four frames of 50 ms, not looping
    ASSERT_EQ(level->oneShotSprites.size(), 1u);
    EXPECT_EQ(level->oneShotSprites[0].position.x, 96);
    EXPECT_EQ(level->oneShotSprites[0].position.y, 128);
    EXPECT_EQ(level->oneShotSprites[0].GetFrame(), 0u);

    SurfacePtr view = Target(200, 200, 0);
    level->DrawObjects(view.get(), Position{0, 0});
    const Uint32 frame0 = 0x104080; // the first frame's colour of the synthetic spark
    EXPECT_EQ(test::PixelAt(view.get(), 96, 128), frame0);
    EXPECT_EQ(test::PixelAt(view.get(), 127, 159), frame0);
    EXPECT_EQ(test::PixelAt(view.get(), 95, 128), 0u);
    EXPECT_EQ(test::PixelAt(view.get(), 96, 127), 0u);
    EXPECT_EQ(test::PixelAt(view.get(), 128, 159), 0u);

    level->AddOneShotSprite("spark", {0, 0});
    for (int i = 0; i < 3; ++i)
        level->Update(50);
    EXPECT_EQ(level->oneShotSprites.size(), 2u);
    level->AddOneShotSprite("spark", {1, 1});
    level->Update(50); // the first two finish now, the last is at frame 1
    ASSERT_EQ(level->oneShotSprites.size(), 1u);
    EXPECT_EQ(level->oneShotSprites[0].position.x, 32);
    EXPECT_EQ(level->oneShotSprites[0].GetFrame(), 1u);
}

TEST_F(LevelTest, TerrainValuePicksItsTileFromTheSheet)
{
    sheet = [this] { WriteTileSheet(dir, 8, 2); }; // 256 x 64: tiles 0 to 15
    Start("7 1 0 9 1 8 15 16 -1");
    SurfacePtr view = Target(7 * TILE_SIZE, TILE_SIZE);
    level->DrawTerrain(view.get(), Position{0, 0});
    struct Expected {
        int cell;
        int tile; // -1: nothing drawn
    };
    for (Expected e : {Expected{0, 0}, Expected{1, 9}, Expected{2, 1}, Expected{3, 8},
                       Expected{4, 15}, Expected{5, -1}, Expected{6, -1}}) {
        SCOPED_TRACE(::testing::Message() << "cell " << e.cell);
        Uint32 want = e.tile < 0 ? 0x123456u : TileColour(e.tile);
        for (int dx : {0, 17, 31})
            for (int dy : {0, 13, 31})
                EXPECT_EQ(test::PixelAt(view.get(), e.cell * TILE_SIZE + dx, dy), want);
    }
    // Tile 9 of a 256-pixel-wide sheet is the one at pixel (32, 32).
    EXPECT_EQ(test::PixelAt(level->tilesImage, 32, 32), TileColour(9));
    EXPECT_EQ(test::PixelAt(level->tilesImage, 63, 63), TileColour(9));
}

namespace {

// Every cell blitted straight through SDL, as the terrain would be without culling.
void DrawEveryCell(const Level& level, SDL_Surface* target, Position camera)
{
    const int64_t sheetWidth = level.tilesImage->w;
    for (uint32_t y = 0; y < level.height; ++y) {
        for (uint32_t x = 0; x < level.width; ++x) {
            int64_t offset = int64_t(level.Terrain()[x + y * level.width]) * TILE_SIZE;
            SDL_Rect from = {Sint16(offset % sheetWidth), Sint16((offset / sheetWidth) * TILE_SIZE),
                             TILE_SIZE, TILE_SIZE};
            SDL_Rect to = {Sint16(int32_t(x) * TILE_SIZE - camera.x),
                           Sint16(int32_t(y) * TILE_SIZE - camera.y), TILE_SIZE, TILE_SIZE};
            SDL_BlitSurface(level.tilesImage, &from, target, &to);
        }
    }
}

} // namespace

TEST_F(LevelTest, CulledTerrainDrawEqualsDrawingEveryCell)
{
    // An 80 x 96 sheet: tile places that are not multiples of 32 and tiles cut
    // by the sheet's edges; a gradient so that any shifted pixel shows.
    sheet = [this] {
        WritePicture(dir, "tiles.png", 80, 96, [](int x, int y) {
            return (Uint32(x * 3) << 16) | (Uint32(y * 2) << 8) | Uint32((x * 7 + y * 5) & 0xFF);
        });
    };
    const uint32_t w = 200, h = 150;
    std::vector<test::Cell> terrain;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            terrain.push_back({int(x), int(y), std::to_string(int((x * 7 + y * 13) % 23) - 3)});
    Start(test::LevelText(int(w), int(h), terrain));

    const std::vector<Position> cameras = {{0, 0},       {-50, -40},    {13, 7},
                                           {31, 31},     {1234, 567},   {-31, 4000},
                                           {6340, 4750}, {6399, 4799},  {-200, -200},
                                           {10000, 10000}, {-99, 77}};
    for (bool clipped : {false, true}) {
        for (Position camera : cameras) {
            SCOPED_TRACE(::testing::Message() << "camera " << camera.x << "," << camera.y
                                              << (clipped ? " clipped" : ""));
            SurfacePtr culled = Target(100, 80), full = Target(100, 80);
            if (clipped) {
                SDL_Rect clip = {10, 5, 50, 41};
                SDL_SetClipRect(culled.get(), &clip);
                SDL_SetClipRect(full.get(), &clip);
            }
            level->DrawTerrain(culled.get(), camera);
            DrawEveryCell(*level, full.get(), camera);
            EXPECT_TRUE(SamePixels(culled.get(), full.get()));
        }
    }
}

namespace {

// A building that counts how often it is drawn.
class DrawProbe : public Building::Building {
public:
    explicit DrawProbe(Coordinates c) : Building(MINE, c, CoordinatesSize{1, 1}, "ground", 5) {}
    void Draw(SDL_Surface* target, Position camera) override
    {
        ++draws;
        Building::Draw(target, camera);
    }
    int draws = 0;
};

} // namespace

TEST_F(LevelTest, ObjectsOutsideTheViewAreSkippedWithoutChangingThePicture)
{
    // Markers larger than their building reach into the view from outside it.
    sheet = [this] {
        dir.WriteSprite("grounded", 96, 96, 1);
        dir.WriteSprite("powered", 40, 80, 1);
        dir.WriteSprite("hp_bar", 48, 6, 4);
    };
    Start("20 15\n"
          "t  t  0  0  mc 0  0  0  0  0  0  0  0  0  0  0  0  0  0  t\n"
          "0  g  0  0  0  0  0  p  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "0  0  e  0  0  0  0  0  0  0  mi 0  0  0  0  0  0  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  o  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  t  t  t  t  0  0  0  0  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
          "mc 0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  e\n");
    // Hurt objects and flags so that bars and markers are drawn.
    int k = 0;
    for (Object* o : level->objects) {
        if (o->life > 2 && k % 2 == 0)
            o->life = o->maxLife / 2;
        if (o->type == Object::BUILDING) {
            auto* b = static_cast<Building::Building*>(o);
            b->grounded = k % 3 != 1;
            b->powered = k % 3 != 0;
        }
        ++k;
    }
    auto* probe = new DrawProbe({12, 10}); // full life, no flags: just its tile
    level->AddObject(probe);
    for (int32_t i = 0; i < 12; ++i)
        level->AddOneShotSprite(i % 2 ? "spark" : "cursor_goto", {i * 3 % 20, i * 5 % 15});
    SurfacePtr warmUp = Target(640, 480);
    level->DrawObjects(warmUp.get(), Position{0, 0}); // loads every picture once

    const std::vector<Position> cameras = {{0, 0},    {-100, -100}, {300, 200}, {450, 330},
                                           {95, 61},  {-150, 40},   {640, 480}, {500, -90},
                                           {350, 270}, {-60, -60},  {220, 30}};
    for (Position camera : cameras) {
        SCOPED_TRACE(::testing::Message() << "camera " << camera.x << "," << camera.y);
        SurfacePtr culled = Target(200, 150), full = Target(200, 150);
        level->DrawObjects(culled.get(), camera);
        for (Object* o : level->objects)
            o->Draw(full.get(), camera);
        for (const Sprite& s : level->oneShotSprites)
            s.Draw(full.get(), camera);
        EXPECT_TRUE(SamePixels(culled.get(), full.get()));
    }

    // The probe at pixel (384, 320) is drawn only by views that reach it.
    SurfacePtr view = Target(200, 150);
    probe->draws = 0;
    level->DrawObjects(view.get(), Position{0, 0});
    level->DrawObjects(view.get(), Position{416, 352});
    level->DrawObjects(view.get(), Position{200, 170});
    EXPECT_EQ(probe->draws, 0);
    level->DrawObjects(view.get(), Position{415, 351});
    level->DrawObjects(view.get(), Position{185, 171});
    EXPECT_EQ(probe->draws, 2);
}
