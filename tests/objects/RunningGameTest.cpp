// Map objects with no game running: everything that needs the map or the
// player's copper does nothing, instead of reaching through a null game.
#include "objects/RunningGame.h"

#include "frame/MainLoop.h"
#include "objects/Electron.h"
#include "objects/Mine.h"
#include "objects/Oxygen.h"
#include "objects/Track.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace {

TEST(RunningGame, WithNoGameObjectsLeaveTheMapAndTheCopperAlone)
{
    test::TempDataDir dir;
    dir.WriteGameAssets();
    ASSERT_EQ(game, nullptr);
    EXPECT_EQ(RunningGame::GetLevel(), nullptr);
    RunningGame::AddCopper(5);

    Character::Electron electron({2, 2});
    Character::Oxygen oxygen({3, 2});
    Building::Mine mine({2, 3});
    Building::Track track({6, 6});
    const Position start = electron.position;

    electron.GoTo({8, 8}, false);
    EXPECT_TRUE(electron.path.empty()) << "an order planned with no map";

    electron.path.push_back({2, 1}); // a route left from a game that ended
    electron.Update(1000);
    EXPECT_EQ(electron.position.x, start.x);
    EXPECT_EQ(electron.position.y, start.y);

    electron.path.clear();
    electron.Gather(&mine); // in reach: deliveries with nobody to credit
    electron.Update(4000);
    EXPECT_EQ(electron.gatherTarget, &mine);

    Building::Mine farMine({12, 12}); // out of reach: no route is searched
    electron.Gather(&farMine);
    electron.Update(16);
    EXPECT_EQ(electron.gatherTarget, &farMine);
    EXPECT_TRUE(electron.path.empty());

    oxygen.Update(1000); // no scan for electrons
    EXPECT_EQ(oxygen.attackTarget, nullptr);

    const unsigned shape = track.sprite.GetFrame();
    track.UpdateOnLevelChange();
    EXPECT_EQ(track.sprite.GetFrame(), shape);

    oxygen.DealDamage(1000); // dies without sparks on a map
    EXPECT_LE(oxygen.life, 0);
}

} // namespace
