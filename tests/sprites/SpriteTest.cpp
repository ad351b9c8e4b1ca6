#include "sprites/Sprite.h"

#include "sprites/SpriteInfo.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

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
    s.Update(100);
    EXPECT_EQ(s.GetFrame(), 3u);
    EXPECT_TRUE(s.IsFinished());
}
