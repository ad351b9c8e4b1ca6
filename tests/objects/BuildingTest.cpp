// Buildings: the five kinds, their markers, the track's shape from its
// neighbours, burning out, and the damage that the connection flags cause.
#include "objects/Building.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/Ground.h"
#include "objects/MCU.h"
#include "objects/Mine.h"
#include "objects/Power.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "sprites/SpriteInfo.h"
#include "support/GameFixture.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Tests write their level as rows of tile codes and then look buildings up by tile. The game, the
// assets directory and the recorded sounds belong to the base fixture, so Start has to run before
// `level` is touched.
class BuildingTest : public test::GameFixture {
protected:
    // extra: writes assets of the test's own after the standard ones.
    void Start(const std::vector<std::string>& rows, const std::function<void()>& extra = {})
    {
        // The qualified name is needed because this Start hides the one in the base.
        GameFixture::Start(test::LevelText(rows), extra);
    }

    // Takes tiles, not pixels. A gtest ASSERT can't be used in a function that returns a value, so
    // a wrong tile is only recorded as a failure and the caller still gets the pointer. The cast
    // holds only if the type check passed.
    Building::Building* At(int32_t x, int32_t y)
    {
        Object* o = level->GetObject({x, y});
        EXPECT_TRUE(o && o->type == Object::BUILDING) << x << "," << y;
        return static_cast<Building::Building*>(o);
    }
};

} // namespace

TEST_F(BuildingTest, KindsHaveTheirSizeSpriteAndLife)
{
    // Ten open tiles in one row: the buildings start at columns 0, 1, 2, 3 and 6, and the
    // two-tile-wide mine fills 3 and 4, so none overlaps another.
    Start({". . . . . . . . . ."});
    struct Kind {
        Building::Building* building;
        Building::Building::Type type;
        uint32_t w, h;
        const char* sprite;
        int32_t life;
    };
    const std::vector<Kind> kinds = {
        {new Building::Track({0, 0}), Building::Building::TRACK, 1, 1, "track2", 4},
        {new Building::Ground({1, 0}), Building::Building::GROUND, 1, 1, "ground", 5},
        {new Building::Power({2, 0}), Building::Building::POWER, 1, 2, "power2", 5},
        {new Building::Mine({3, 0}), Building::Building::MINE, 2, 2, "mine", 1000},
        {new Building::MCU({6, 0}), Building::Building::MCU, 2, 2, "mcu", 100},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.sprite);
        level->AddObject(k.building);
        Building::Building& b = *k.building;
        EXPECT_EQ(b.type, Object::BUILDING);
        EXPECT_EQ(b.buildingType, k.type);
        // Sizes are in pixels, 32 to a tile, so the 2 x 2 mine is 64 x 64.
        EXPECT_EQ(b.size.w, k.w * 32);
        EXPECT_EQ(b.size.h, k.h * 32);
        EXPECT_EQ(b.position.y, 0);
        EXPECT_EQ(b.spriteName, k.sprite);
        EXPECT_EQ(b.sprite.info, SpriteInfo::sprites.at(k.sprite));
        EXPECT_EQ(b.sprite.GetFrame(), 0u);
        EXPECT_EQ(b.life, k.life);
        EXPECT_EQ(b.maxLife, k.life);
        EXPECT_EQ(b.deathSound, "building_destroyed.ogg");
        EXPECT_FALSE(b.grounded);
        EXPECT_FALSE(b.powered);
    }
    // The constructor takes a tile but `position` holds pixels: tile 6 becomes 192.
    EXPECT_EQ(kinds[4].building->position.x, 6 * 32);
}

TEST_F(BuildingTest, MarkersShowTheFlags)
{
    // Markers of their own size and colour over a black building.
    auto picture = [this](const char* name, int w, int h, Uint32 rgb) {
        dir.WriteImage(std::string(name) + ".png", w, h, rgb);
        dir.WriteFile(std::string(name) + ".spr",
                      std::to_string(w) + " " + std::to_string(h) + " 0 0\n0 0\n");
    };
    Start({". g"}, [&] {
        // The ground itself is plain black, so a coloured pixel can only come from a marker.
        picture("ground", 32, 32, 0x000000);
        picture("grounded", 32, 8, 0xFF00FF);
        picture("powered", 32, 4, 0x00FFFF);
    });
    Building::Building* ground = At(1, 0);
    struct Case {
        bool grounded, powered;
        Uint32 top, middle, low; // rows 1, 6 and 20 of the building
    };
    // The grounded marker is 8 rows high and the powered one 4, so row 1 lies under both, row 6
    // under the grounded one alone and row 20 under neither. With both flags set, row 1 shows the
    // powered colour, which means that marker has to be drawn last.
    for (Case c : {Case{false, false, 0x000000, 0x000000, 0x000000},
                   Case{true, false, 0xFF00FF, 0xFF00FF, 0x000000},
                   Case{false, true, 0x00FFFF, 0x000000, 0x000000},
                   Case{true, true, 0x00FFFF, 0xFF00FF, 0x000000}}) {
        SCOPED_TRACE(::testing::Message() << c.grounded << c.powered);
        ground->grounded = c.grounded;
        ground->powered = c.powered;
        // A new surface per case keeps one case's pixels out of the next. Tile 1 starts at pixel
        // 32, less the offset of 16, so the building spans columns 16 to 47 and column 48 is the
        // first one outside it.
        SDL_Surface* target = CreateSurface(96, 32);
        ground->Draw(target, Position{16, 0}); // the building lands at x = 16
        EXPECT_EQ(test::PixelAt(target, 16, 1), c.top);
        EXPECT_EQ(test::PixelAt(target, 47, 6), c.middle);
        EXPECT_EQ(test::PixelAt(target, 16, 20), c.low);
        EXPECT_EQ(test::PixelAt(target, 48, 1), 0x000000u);
        SDL_FreeSurface(target);
    }
}

struct MaskCase {
    const char* name;
    std::vector<std::string> rows; // 5 x 5, the track under test at (2, 2)
    std::vector<Coordinates> dead;
    // The frame is the sum of the linked sides: 1 for left, 2 for right, 4 for above and 8 for
    // below. A track on the left and a ground below give 1 + 8 = 9.
    unsigned frame;
};

TEST_F(BuildingTest, TrackShapeFollowsItsLivingNeighbours)
{
    // A ground or a power station links only when it lies below the track. A mine or an MCU links
    // through whichever of its tiles touches the track: the mine at (0, 1) also covers (1, 2), the
    // left neighbour, and gives 1.
    const std::vector<MaskCase> cases = {
        {"tracks on all four sides",
         {". . . . .", ". . t . .", ". t t t .", ". . t . .", ". . . . ."}, {}, 15},
        {"lone", {". . . . .", ". . . . .", ". . t . .", ". . . . .", ". . . . ."}, {}, 0},
        {"ground to the left", {". . . . .", ". . . . .", ". g t . .", ". . . . .", ". . . . ."}, {}, 0},
        {"ground to the right", {". . . . .", ". . . . .", ". . t g .", ". . . . .", ". . . . ."}, {}, 0},
        {"ground above", {". . . . .", ". . g . .", ". . t . .", ". . . . .", ". . . . ."}, {}, 0},
        {"ground below", {". . . . .", ". . . . .", ". . t . .", ". . g . .", ". . . . ."}, {}, 8},
        {"power station below", {". . . . .", ". . . . .", ". . t . .", ". . p . .", ". . | . ."}, {}, 8},
        {"power station above", {". . p . .", ". . | . .", ". . t . .", ". . . . .", ". . . . ."}, {}, 0},
        {"power station's lower tile to the left",
         {". . . . .", ". p . . .", ". | t . .", ". . . . .", ". . . . ."}, {}, 0},
        {"mine to the right", {". . . . .", ". . . . .", ". . t mi .", ". . . . .", ". . . . ."}, {}, 2},
        {"mine's lower right tile to the left",
         {". . . . .", "mi . . . .", ". . t . .", ". . . . .", ". . . . ."}, {}, 1},
        {"MCU above", {". . mc . .", ". . . . .", ". . t . .", ". . . . .", ". . . . ."}, {}, 4},
        {"dead track to the left",
         {". . . . .", ". . . . .", ". t t t .", ". . . . .", ". . . . ."}, {{1, 2}}, 2},
        {"dead ground below",
         {". . . . .", ". . t . .", ". . t . .", ". . g . .", ". . . . ."}, {{2, 3}}, 4},
        {"units are no link", {". . . . .", ". . e . .", ". o t e .", ". . e . .", ". . . . ."}, {}, 0},
        {"track left, power right, ground below",
         {". . . . .", ". . . . .", ". t t p .", ". . g . .", ". . . . ."}, {}, 9},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.rows);
        // The deaths come before the first Update, so the shape is worked out from the survivors
        // alone.
        for (Coordinates d : c.dead)
            level->GetObject(d)->SetLife(0, false);
        level->Update(16);
        Building::Building* track = At(2, 2);
        ASSERT_EQ(track->buildingType, Building::Building::TRACK);
        EXPECT_EQ(track->sprite.GetFrame(), c.frame);
        EXPECT_EQ(track->life, 4);
        // One test body runs many games, so each is ended by hand and the shared sprite table
        // emptied before the next Start. gtest calls TearDown again after the body, so it has to
        // bear a second call.
        TearDown();
        SpriteInfo::Clear();
    }
}

TEST_F(BuildingTest, BurntOutTrackKeepsItsShapeFreesItsTileAndLinksNoMore)
{
    Start({". t t t .", ". . . . ."});
    level->Update(16);
    Building::Building* left = At(1, 0);
    Building::Building* middle = At(2, 0);
    Building::Building* right = At(3, 0);
    // The middle track has both side links, 1 + 2 = 3, and the left one only its right link, 2.
    ASSERT_EQ(middle->sprite.GetFrame(), 3u);
    ASSERT_EQ(left->sprite.GetFrame(), 2u);

    // The flags are set by hand instead of building a short circuit. A single level update then
    // has to burn the track out and also take the link away from both neighbours.
    middle->grounded = middle->powered = true;
    level->Update(16);
    EXPECT_EQ(middle->life, 0);
    EXPECT_EQ(middle->sprite.info, SpriteInfo::sprites.at("track2_dead"));
    EXPECT_EQ(middle->sprite.GetFrame(), 3u);
    EXPECT_EQ(middle->sprite.position.x, 64);
    EXPECT_TRUE(sounds.empty()); // burning out is silent
    EXPECT_FALSE(level->IsTerrainUsed({2, 0}));
    // Remains can still be looked up on a tile that counts as free, so a non-null object doesn't
    // mean that the tile is blocked.
    EXPECT_EQ(level->GetObject({2, 0}), middle);
    EXPECT_EQ(left->sprite.GetFrame(), 0u);
    EXPECT_EQ(right->sprite.GetFrame(), 0u);

    // A dead track keeps its look whatever happens around it.
    level->AddObject(new Building::Track({2, 1}));
    // A living track would gain the link below and go from 3 to 3 + 8 = 11.
    level->Update(16);
    EXPECT_EQ(middle->sprite.GetFrame(), 3u);
    EXPECT_EQ(middle->sprite.info, SpriteInfo::sprites.at("track2_dead"));

    // The tile takes a new building, which finishes the remains.
    auto* fresh = new Building::Track({2, 0});
    level->AddObject(fresh);
    // Life -1 tells finished remains from a plain death at 0. The check comes before the next
    // update, and `middle` isn't read after it.
    EXPECT_EQ(middle->life, -1);
    level->Update(16);
    EXPECT_EQ(fresh->sprite.GetFrame(), 11u); // left, right and the track below
    EXPECT_EQ(left->sprite.GetFrame(), 2u);
}

TEST_F(BuildingTest, OnlyATrackBothGroundedAndPoweredBurnsOut)
{
    Start({"t"});
    auto* track = At(0, 0);
    struct Case {
        bool grounded, powered;
        int32_t life;
    };
    // One track goes through all four cases, so the deadly pair has to come last. Its life of 4 in
    // the earlier cases shows that a single flag costs nothing.
    for (Case c : {Case{false, false, 4}, Case{true, false, 4}, Case{false, true, 4},
                   Case{true, true, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.grounded << c.powered);
        track->grounded = c.grounded;
        track->powered = c.powered;
        // This calls the track's own Update and not the level's, so it acts on the flags set just
        // above.
        track->Update(16);
        EXPECT_EQ(track->life, c.life);
        EXPECT_EQ(level->IsTerrainUsed({0, 0}), c.life > 0);
    }
    // Hurt or not, the flags decide; a dead track does nothing more.
    track->Update(16);
    EXPECT_EQ(track->life, 0);
}

TEST_F(BuildingTest, FlagsDamageOnlyShortedGroundsAndPowerStations)
{
    Start({"g p mi . mc . t", ". . . . . . ."});
    struct Case {
        int32_t x;
        bool whenGrounded, whenPowered; // takes damage from that flag
    };
    // A ground suffers from power and a power station from ground. The track at column 6 is unhurt
    // even with both flags, because burning out happens in Update and not in the call tested here.
    for (Case c : {Case{0, false, true}, Case{1, true, false}, Case{2, false, false},
                   Case{4, false, false}, Case{6, false, false}}) {
        Building::Building* b = At(c.x, 0);
        SCOPED_TRACE(b->spriteName);
        // Bit 0 is grounded and bit 1 is powered, so 2 means powered only.
        for (int flags = 0; flags < 4; ++flags) {
            b->grounded = flags & 1;
            b->powered = flags & 2;
            // Life is refilled for each combination. Otherwise the ground, which is hit at flags 2
            // and again at 3, would end at 3 instead of 4.
            b->life = b->maxLife;
            level->oneShotSprites.clear();
            b->UpdateOnLevelChange();
            bool hit = (b->grounded && c.whenGrounded) || (b->powered && c.whenPowered);
            EXPECT_EQ(b->life, b->maxLife - (hit ? 1 : 0)) << "flags " << flags;
            // A hit adds one sprite per covered tile, so the 1 x 2 power station gives two. The
            // list is emptied before the call so that only these are counted.
            EXPECT_EQ(level->oneShotSprites.size(), hit ? b->size.w / 32 * (b->size.h / 32) : 0u);
        }
    }
    EXPECT_TRUE(sounds.empty());
}

TEST_F(BuildingTest, PowerStationAtOneLifeDiesAtTheNextConnectionPass)
{
    // Two tracks join the power station below the left one and the ground
    // below the right one: a short circuit.
    Start({"t t", "p g", "| ."});
    Building::Building* power = At(0, 1);
    Building::Building* ground = At(1, 1);
    // A hit takes one life, so a single connection pass is enough to kill the station.
    power->life = 1;
    level->Update(16);
    EXPECT_TRUE(power->grounded);
    EXPECT_EQ(power->life, 0);
    EXPECT_EQ(sounds.count("building_destroyed.ogg"), 1u);
    EXPECT_EQ(power->sprite.info, SpriteInfo::sprites.at("global_dead"));
    // Both tiles of the station open, not just the upper one that its position names.
    EXPECT_FALSE(level->IsTerrainUsed({0, 1}));
    EXPECT_FALSE(level->IsTerrainUsed({0, 2}));
    // The ground still takes its own hit, 5 - 1 = 4, in the pass that kills the station.
    EXPECT_EQ(ground->life, 4);
    // The death set `changed` after the pass; it does not start another pass
    // by itself, so the ground is hit once.
    EXPECT_FALSE(level->changed);
}
