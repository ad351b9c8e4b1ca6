// The object base: damage with its sparks and death sound, death and the dead
// picture, and the life bar.
#include "objects/Object.h"

#include "frame/Audio.h"
#include "frame/MainLoop.h"
#include "frame/Surface.h"
#include "level/Level.h"
#include "objects/MCU.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "sprites/SpriteInfo.h"
#include "support/GameFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds a level from text and leaves it one update old. The tests act on its objects, then read
// the outcome from the object, the level's one-shot sprites and the sprite and sound caches.
class ObjectTest : public test::GameFixture {
protected:
    void Start(const std::string& levelText)
    {
        GameFixture::Start(levelText, [this] {
            // Plain pictures whose colours tell them apart from the bar's frames.
            dir.WriteImage("ground.png", 32, 32, 0x000000);
            dir.WriteImage("global_dead.png", 32, 32, 0x00FF00);
        });
        // Later checks read level->changed as the effect of a hit, so they need the flag to be
        // down once this update has run.
        level->Update(16);
    }
    // Pixel corners of the one-shot sprites, which must all be sparks.
    std::vector<std::pair<int32_t, int32_t>> SparkPlaces() const
    {
        std::vector<std::pair<int32_t, int32_t>> places;
        for (const Sprite& s : level->oneShotSprites) {
            // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function
            // that returns a value.
            EXPECT_EQ(s.info, SpriteInfo::sprites.at("spark"));
            places.emplace_back(s.position.x, s.position.y);
        }
        return places;
    }
};

using Place = std::pair<int32_t, int32_t>;

struct HitCase {
    const char* name;
    const char* level;
    int damage;
    int32_t lifeAfter;
    bool sound;
};

} // namespace

TEST_F(ObjectTest, DamageKillsAtZeroWithTheDeathSoundOfBuildingsOnly)
{
    // The g object starts with 5 life and the e object with 10. Life stops at zero: 50 damage to
    // the g object leaves 0, not -45.
    const std::vector<HitCase> cases = {
        {"building hit for exactly its life", "1 1 g", 5, 0, true},
        {"building hit for more than its life", "1 1 g", 50, 0, true},
        {"building hit for less", "1 1 g", 4, 1, false},
        {"unit hit for exactly its life", "1 1 e", 10, 0, false},
        {"zero damage", "1 1 g", 0, 5, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.level);
        ASSERT_NE(At(0, 0), nullptr);
        Object* o = At(0, 0);
        SpriteInfo* before = o->sprite.info;
        o->DealDamage(c.damage);
        EXPECT_EQ(o->life, c.lifeAfter);
        EXPECT_EQ(sounds.count("building_destroyed.ogg"), c.sound ? 1u : 0u);
        if (!c.sound) {
            EXPECT_TRUE(sounds.empty());
        }
        // Even a hit of zero damage gives one spark, at the corner of the object's tile.
        EXPECT_EQ(SparkPlaces(), std::vector<Place>{Place(0, 0)});
        bool dead = c.lifeAfter == 0;
        EXPECT_EQ(o->sprite.info, dead ? SpriteInfo::sprites.at("global_dead") : before);
        EXPECT_EQ(level->IsTerrainUsed({0, 0}), !dead);
        EXPECT_EQ(At(0, 0), o); // remains are still returned
        EXPECT_EQ(level->changed, dead);
        // Each case starts a game of its own, so the old one and its caches go first; a death
        // sound left from an earlier case would spoil the sound checks. GoogleTest calls TearDown
        // again after the body, so it has to bear a second call.
        TearDown();
        SpriteInfo::Clear();
        ReleaseAudio();
    }
}

TEST_F(ObjectTest, DamageToTheDeadChangesNothing)
{
    Start("2 1 g 0");
    Object* ground = At(0, 0);
    ground->DealDamage(5);
    ASSERT_EQ(ground->life, 0);
    // The death itself raises level->changed. This update lets the flag drop, so that a rise in
    // the loop below could only come from hitting the remains.
    level->Update(16);
    size_t sparks = level->oneShotSprites.size();
    SpriteInfo* picture = ground->sprite.info;
    for (int damage : {1, 5, 1000}) {
        ground->DealDamage(damage);
        EXPECT_EQ(ground->life, 0);
        EXPECT_EQ(level->oneShotSprites.size(), sparks);
        EXPECT_EQ(ground->sprite.info, picture);
        EXPECT_FALSE(level->changed);
    }
}

TEST_F(ObjectTest, HitOnATwoByTwoBuildingShowsASparkOnEachTile)
{
    // The MCU's top-left tile is (1, 1) and it covers (1, 1) to (2, 2). With 32-pixel tiles its
    // sparks belong at 32 and 64 on both axes.
    Start("3 3\n0 0 0\n0 mc 0\n0 0 0\n");
    Object* mcu = At(1, 1);
    mcu->DealDamage(1);
    EXPECT_EQ(mcu->life, 99);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(SparkPlaces(),
              (std::vector<Place>{{32, 32}, {64, 32}, {32, 64}, {64, 64}})); // rows first
    EXPECT_EQ(mcu->sprite.info, SpriteInfo::sprites.at("mcu"));
    EXPECT_TRUE(level->IsTerrainUsed({2, 2}));
}

TEST_F(ObjectTest, DeathFreesEveryCoveredTileButLeavesOtherOccupants)
{
    Start("3 2\n0 mc 0\n0 0 0\n");
    Object* mcu = At(1, 0);
    // The MCU covers (1, 0) to (2, 1). Putting the track on (2, 1) leaves it three cells of its
    // own, and its death must free just those.
    Object* track = new Building::Track({2, 1}); // takes one of the MCU's cells
    level->AddObject(track);
    mcu->DealDamage(100);
    for (Coordinates c : std::vector<Coordinates>{{1, 0}, {2, 0}, {1, 1}}) {
        EXPECT_FALSE(level->IsTerrainUsed(c));
        // A freed cell no longer counts as used, yet it still leads to the remains.
        EXPECT_EQ(level->GetObject(c), mcu);
    }
    EXPECT_EQ(At(2, 1), track);
    EXPECT_TRUE(level->IsTerrainUsed({2, 1}));
    // The track is at full life, so the damage to the MCU did not spill over to the object on its
    // former cell.
    EXPECT_EQ(track->life, 4);
}

TEST_F(ObjectTest, LifeBarFrameIsLifeTimesFourOverMaxLife)
{
    Start("1 1 g");
    Object* ground = At(0, 0);
    struct Bar {
        int32_t life;
        int32_t maxLife;
        int frame; // -1: no bar
    };
    // Integer division picks the frame: 3 of 10 gives 12 / 10 = 1, 7 of 10 gives 28 / 10 = 2, and
    // 999 of 1000 gives 3996 / 1000 = 3. Life at or above the maximum, or below zero, shows no
    // bar.
    const std::vector<Bar> bars = {{1, 10, 0},   {2, 10, 0},   {3, 10, 1},     {5, 10, 2},
                                   {7, 10, 2},   {8, 10, 3},   {9, 10, 3},     {10, 10, -1},
                                   {12, 10, -1}, {1, 4, 1},    {3, 4, 3},      {1, 1000, 0},
                                   {999, 1000, 3}, {-1, 10, -1}};
    for (const Bar& b : bars) {
        SCOPED_TRACE(::testing::Message() << b.life << "/" << b.maxLife);
        // Writing the field directly keeps SetLife's death handling out, so in the -1 case the
        // object still has its black ground picture.
        ground->life = b.life;
        ground->maxLife = b.maxLife;
        SDL_Surface* target = CreateSurface(32, 32);
        ground->Draw(target, Position{0, 0});
        // The synthetic bar is 32 x 4 at the object's corner; frame f is red 0x10 * (f + 1).
        Uint32 top = b.frame < 0 ? 0x000000u : (Uint32(0x10 * (b.frame + 1)) << 16) | 0x4080u;
        // Opposite corners of the bar are probed. Frame 2 should read 0x304080, while a case with
        // no bar shows the black ground picture.
        EXPECT_EQ(test::PixelAt(target, 0, 0), top);
        EXPECT_EQ(test::PixelAt(target, 31, 3), top);
        EXPECT_EQ(test::PixelAt(target, 0, 4), 0x000000u);
        SDL_FreeSurface(target);
    }

    // Dead objects show their dead picture and no bar.
    ground->life = 5;
    ground->maxLife = 10;
    // Unlike the field writes above, this call swaps in the dead picture, which is plain green
    // here.
    ground->SetLife(0, false);
    SDL_Surface* target = CreateSurface(32, 32);
    ground->Draw(target, Position{0, 0});
    EXPECT_EQ(test::PixelAt(target, 0, 0), 0x00FF00u);
    SDL_FreeSurface(target);
}

TEST_F(ObjectTest, DrawIsShiftedByTheCamera)
{
    Start("3 3\n0 0 0\n0 0 0\n0 0 g\n");
    Object* ground = At(2, 2);
    // 1 of 5 life gives 4 / 5 = 0, the lowest bar frame.
    ground->life = 1;
    SDL_Surface* target = CreateSurface(64, 64);
    // White marks the pixels Draw leaves alone; the black ground picture would not stand out on a
    // black surface.
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0xFF, 0xFF, 0xFF));
    // Tile (2, 2) starts at map pixel (64, 64), and the camera position is subtracted from that.
    ground->Draw(target, Position{40, 30}); // the ground's corner lands on (24, 34)
    EXPECT_EQ(test::PixelAt(target, 24, 34), 0x104080u); // bar frame 0
    EXPECT_EQ(test::PixelAt(target, 24, 38), 0x000000u);
    EXPECT_EQ(test::PixelAt(target, 23, 38), 0xFFFFFFu);
    EXPECT_EQ(test::PixelAt(target, 24, 33), 0xFFFFFFu);
    SDL_FreeSurface(target);
}

// A dead picture is used only once something has loaded it: a track killed
// by damage falls back to the shared one until a track has burnt out.
TEST_F(ObjectTest, DeadPictureOnlyWhenAlreadyCached)
{
    Start("3 1 t 0 t");
    Object* first = At(0, 0);
    Object* burning = At(2, 0);
    ASSERT_FALSE(SpriteInfo::Exist("track2_dead")); // its files exist, it is not loaded
    first->DealDamage(4);
    EXPECT_EQ(first->sprite.info, SpriteInfo::sprites.at("global_dead"));
    EXPECT_FALSE(SpriteInfo::Exist("track2_dead"));

    auto* track = static_cast<Building::Track*>(burning);
    // Both flags are set by hand, so the next update burns the track out, and that loads the dead
    // picture into the cache.
    track->grounded = track->powered = true;
    track->Update(16);
    ASSERT_TRUE(SpriteInfo::Exist("track2_dead"));

    Object* later = new Building::Track({1, 0});
    level->AddObject(later);
    later->DealDamage(4);
    EXPECT_EQ(later->sprite.info, SpriteInfo::sprites.at("track2_dead"));
    EXPECT_EQ(later->sprite.GetFrame(), 0u);
    // The first one keeps the picture it got.
    EXPECT_EQ(first->sprite.info, SpriteInfo::sprites.at("global_dead"));

    // Any kind: a cached "<sprite>_dead" is used.
    dir.WriteSprite("mcu_dead", 64, 64, 2);
    // Writing the files is not enough; this call puts the picture into the cache, where a death
    // can find it.
    SpriteInfo::Get("mcu_dead");
    Object* mcu = new Building::MCU({0, 0});
    level->AddObject(mcu);
    mcu->SetLife(0, false);
    EXPECT_EQ(mcu->sprite.info, SpriteInfo::sprites.at("mcu_dead"));
}

TEST_F(ObjectTest, SetLifeZeroKeepingTheSpriteKillsSilently)
{
    Start("2 1 g 0");
    Object* ground = At(0, 0);
    SpriteInfo* picture = ground->sprite.info;
    // With true as the second argument the object dies but keeps its picture. Neither sparks nor
    // the death sound follow, since those come from DealDamage.
    ground->SetLife(0, true);
    EXPECT_EQ(ground->life, 0);
    EXPECT_EQ(ground->sprite.info, picture);
    EXPECT_FALSE(level->IsTerrainUsed({0, 0}));
    EXPECT_EQ(At(0, 0), ground);
    EXPECT_TRUE(level->oneShotSprites.empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ObjectTest, SetLifeHasNoUpperBound)
{
    Start("1 1 g");
    Object* ground = At(0, 0);
    // SetLife stores 50 although the maximum is 5, and it leaves maxLife as it was.
    ground->SetLife(50, false);
    EXPECT_EQ(ground->life, 50);
    EXPECT_EQ(ground->maxLife, 5);
    EXPECT_EQ(ground->sprite.info, SpriteInfo::sprites.at("ground"));
    EXPECT_TRUE(level->IsTerrainUsed({0, 0}));
}
