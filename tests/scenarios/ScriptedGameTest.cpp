// Whole games played headless in simulated time: the script pushes mouse and
// key events onto SDL's queue, the main loop's own pass hands them to the
// current screen, and each frame advances 16 ms.
#include "play/Game.h"

#include "level/Level.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "objects/MCU.h"
#include "scenarios/PlayHarness.h"
#include "screens/GameOver.h"
#include "sprites/SpriteInfo.h"
#include "support/GameFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using scenario::FRAME_MS;
using scenario::TileOf;

class ScriptedGameTest : public test::PlayFixture {
protected:
    // The game while it is the current screen; null once it has been replaced.
    Game* Current() const { return dynamic_cast<Game*>(currentState); }
    Level* GetLevel() const { return Current()->GetLevel(); }
    Object* At(Coordinates t) const { return GetLevel()->GetObject(t); }

    // Frames until the condition holds; false if it did not within the limit.
    bool RunUntil(const std::function<bool()>& done, int maxFrames)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            Frame(FRAME_MS);
            ++frames;
        }
        return done();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame(FRAME_MS);
        frames += n;
    }
    void ClickTile(Coordinates t, Uint8 button = SDL_BUTTON_LEFT)
    {
        test::PushClickTile(t, Current()->camera, button);
        Frames(1);
    }
    void ClickButton(Button Game::*b)
    {
        test::PushClickOn(Current()->*b);
        Frames(1);
    }
    void Key(SDLKey key)
    {
        test::PushKey(key);
        Frames(1);
    }
    // A placement: the click is polled and handled, the cost checked at once
    // (a delivery may come in the frame's update), then the frame runs.
    void Build(Button Game::*mode, Coordinates t, uint32_t cost, int type)
    {
        Game* g = Current();
        if (!(g->*mode).active)
            ClickButton(mode);
        ASSERT_TRUE((g->*mode).active);
        const uint32_t before = g->copper;
        test::PushClickTile(t, g->camera);
        PumpEvents();
        EXPECT_EQ(g->copper, before - cost);
        Object* o = At(t);
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->type, Object::BUILDING);
        EXPECT_EQ(static_cast<Building::Building*>(o)->buildingType, type);
        Frame(FRAME_MS); // the rest of the pass: its frame
        ++frames;
    }
    std::vector<Character::Character*> LivingUnits(Character::Character::Type kind) const
    {
        std::vector<Character::Character*> out;
        for (Object* o : GetLevel()->objects) {
            if (o->type != Object::CHARACTER || o->life <= 0)
                continue;
            auto* c = static_cast<Character::Character*>(o);
            if (c->characterType == kind)
                out.push_back(c);
        }
        return out;
    }

    int frames = 0;
};

//   (2,2) electron, (2,5) mine, (8,8) MCU; two oxygens in the far corner.
const std::string CAMPAIGN = test::LevelText(
    20, 19, {{2, 2, "e"}, {2, 5, "mi"}, {8, 8, "mc"}, {17, 15, "o"}, {17, 17, "o"}});

TEST_F(ScriptedGameTest, GatherBuildAPoweredAndGroundedMcuMakeAnElectronAndWin)
{
    Start(CAMPAIGN);
    Frames(1);
    Character::Character* first = static_cast<Character::Character*>(At({2, 2}));
    Object* mine = At({2, 5});
    auto* mcu = static_cast<Building::MCU*>(At({8, 8}));

    // Gather copper from the mine.
    ClickTile({2, 2});
    ASSERT_EQ(Current()->selected, first);
    Key(SDLK_g);
    ASSERT_EQ(Current()->commandMode, Game::COMMAND_GATHER);
    ClickTile({3, 6}, SDL_BUTTON_RIGHT);
    ASSERT_EQ(first->gatherTarget, mine);
    ASSERT_TRUE(RunUntil([&] { return Current()->copper >= 44; }, 3000)) << Current()->copper;
    EXPECT_LT(frames, 1200); // seven deliveries of 5 every 2 s, plus the walk
    EXPECT_EQ(first->gatherTarget, mine);

    // A power station under a track on the MCU's left, a ground under a track
    // on its right: two networks that meet only at the MCU.
    Build(&Game::powerButton, {7, 9}, 20, Building::Building::POWER);
    EXPECT_EQ(Current()->selected, nullptr);
    Build(&Game::trackButton, {7, 8}, 2, Building::Building::TRACK);
    Build(&Game::groundButton, {10, 9}, 10, Building::Building::GROUND);
    Build(&Game::trackButton, {10, 8}, 2, Building::Building::TRACK);
    ClickTile({12, 12}, SDL_BUTTON_RIGHT); // leave the build mode
    EXPECT_EQ(Current()->buildMode, Game::BUILD_NONE);
    EXPECT_EQ(first->gatherTarget, mine); // still gathering: no order was given
    Frames(2);
    EXPECT_TRUE(mcu->powered);
    EXPECT_TRUE(mcu->grounded);
    auto* leftTrack = static_cast<Building::Building*>(At({7, 8}));
    auto* rightTrack = static_cast<Building::Building*>(At({10, 8}));
    EXPECT_TRUE(leftTrack->powered && !leftTrack->grounded);
    EXPECT_TRUE(rightTrack->grounded && !rightTrack->powered);
    EXPECT_EQ(leftTrack->life, 4);
    EXPECT_EQ(At({7, 9})->life, 5);
    EXPECT_EQ(At({10, 9})->life, 5);

    // Select the MCU and build an electron beside it.
    ASSERT_TRUE(RunUntil([&] { return Current()->copper >= 10; }, 200));
    ClickTile({9, 9});
    ASSERT_EQ(Current()->selected, mcu);
    EXPECT_TRUE(Current()->electronButton.enabled);
    const uint32_t before = Current()->copper;
    ClickButton(&Game::electronButton); // built in this frame's update
    Object* second = At({7, 7});
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->type, Object::CHARACTER);
    EXPECT_EQ(static_cast<Character::Character*>(second)->characterType,
              Character::Character::ELECTRON);
    EXPECT_LE(Current()->copper, before - 10 + 5);
    EXPECT_GE(Current()->copper + 10, before);
    Frames(1);
    EXPECT_EQ(Current()->buildMode, Game::BUILD_NONE);
    EXPECT_FALSE(Current()->electronButton.active);
    EXPECT_EQ(GetLevel()->electronCount, 2);

    // Attack: every idle electron is sent at a living oxygen, as a player
    // would, until no oxygen is left.
    Key(SDLK_a);
    ASSERT_EQ(Current()->commandMode, Game::COMMAND_ATTACK);
    int orders = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (GetLevel()->oxygenCount == 0)
                return true;
            auto oxygens = LivingUnits(Character::Character::OXYGEN);
            for (Character::Character* e : LivingUnits(Character::Character::ELECTRON)) {
                if (e->attackTarget && e->attackTarget->life > 0)
                    continue;
                ClickTile(TileOf(e));
                if (Current()->selected != e)
                    continue;
                ClickTile(TileOf(oxygens[orders % oxygens.size()]), SDL_BUTTON_RIGHT);
                EXPECT_NE(e->attackTarget, nullptr);
                ++orders;
            }
            return false;
        },
        4000));
    EXPECT_GE(orders, 2);
    EXPECT_GE(GetLevel()->electronCount, 1);
    EXPECT_EQ(LivingUnits(Character::Character::OXYGEN).size(), 0u);

    // The victory screen comes in the first frame after more than 2000 ms.
    Game* g = Current();
    const uint32_t since = g->outcomeTimer; // the frame of the last kill counted already
    int waited = 0;
    while (currentState == g && waited < 200) {
        Frame(FRAME_MS);
        ++waited;
    }
    EXPECT_EQ(since + waited * FRAME_MS, 2000u / FRAME_MS * FRAME_MS + FRAME_MS);
    auto* over = dynamic_cast<GameOver*>(currentState);
    ASSERT_NE(over, nullptr);
    ASSERT_NE(over->image, nullptr);
    EXPECT_EQ(test::PixelAt(over->image, 0, 0), 0x00CC00u); // the victory picture
    EXPECT_EQ(game, nullptr);
    EXPECT_TRUE(transition);
}

//   (2,2) electron and (17,17) oxygen keep the game going; (12,4) a lone track.
const std::string WORKSHOP =
    test::LevelText(20, 19, {{2, 2, "e"}, {17, 17, "o"}, {12, 4, "t"}});

TEST_F(ScriptedGameTest, AShortCircuitBurnsTheTracksAndDamagesGroundAndPowerOnce)
{
    Start(WORKSHOP);
    Frames(1);
    Current()->AddCopper(40); // as deliveries would
    ASSERT_EQ(Current()->copper, 50u);
    Frames(1);

    // A ground at the left end, a power station at the right end, and tracks
    // over both, laid from the left: the network closes with the last track.
    Build(&Game::groundButton, {5, 9}, 10, Building::Building::GROUND);
    Build(&Game::powerButton, {9, 9}, 20, Building::Building::POWER);
    for (int x = 5; x <= 8; ++x)
        Build(&Game::trackButton, {x, 8}, 2, Building::Building::TRACK);
    Frames(1);
    std::vector<Building::Building*> tracks;
    for (int x = 5; x <= 8; ++x)
        tracks.push_back(static_cast<Building::Building*>(At({x, 8})));
    for (Building::Building* t : tracks) {
        EXPECT_EQ(t->life, 4);
        EXPECT_TRUE(t->grounded);
        EXPECT_FALSE(t->powered);
    }

    Build(&Game::trackButton, {9, 8}, 2, Building::Building::TRACK); // the short circuit
    tracks.push_back(static_cast<Building::Building*>(At({9, 8})));
    Object* ground = At({5, 9});
    Object* power = At({9, 9});
    // The connection pass of that frame found the short: sparks on the ground
    // and on both tiles of the power station.
    auto sparkAt = [&](Coordinates t) {
        for (const Sprite& s : GetLevel()->oneShotSprites)
            if (s.info == SpriteInfo::Get("spark") && s.position.x == t.x * 32 &&
                s.position.y == t.y * 32)
                return true;
        return false;
    };
    EXPECT_TRUE(sparkAt({5, 9}));
    EXPECT_TRUE(sparkAt({9, 9}));
    EXPECT_TRUE(sparkAt({9, 10}));
    Frames(6);

    // Every track of the network has burnt out and keeps its shape: the
    // left end links right and down, the middle ones left and right, the
    // right end left and down.
    const unsigned shapes[] = {2 | 8, 1 | 2, 1 | 2, 1 | 2, 1 | 8};
    for (size_t i = 0; i < tracks.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "track " << i);
        Building::Building* t = tracks[i];
        EXPECT_EQ(t->life, 0);
        EXPECT_EQ(t->sprite.info, SpriteInfo::Get("track2_dead"));
        EXPECT_EQ(t->sprite.GetFrame(), shapes[i]);
        EXPECT_FALSE(GetLevel()->IsTerrainUsed(TileOf(t)));
        EXPECT_EQ(At(TileOf(t)), t); // the remains stay on the map
        EXPECT_FALSE(t->grounded || t->powered);
    }
    // The ground and the power station took one point each.
    EXPECT_EQ(ground->life, 4);
    EXPECT_EQ(power->life, 4);
    // The lone track is untouched.
    EXPECT_EQ(At({12, 4})->life, 4);

    // Nothing more happens while the network stays broken.
    Frames(200);
    EXPECT_EQ(ground->life, 4);
    EXPECT_EQ(power->life, 4);

    // A burnt track is a wreck: a new one goes on its tile.
    Build(&Game::trackButton, {7, 8}, 2, Building::Building::TRACK);
    EXPECT_NE(At({7, 8}), tracks[2]);
    Frames(2);
    EXPECT_LT(tracks[2]->life, 0);
    EXPECT_EQ(At({7, 8})->life, 4);
    EXPECT_EQ(Current(), game);
}

} // namespace
