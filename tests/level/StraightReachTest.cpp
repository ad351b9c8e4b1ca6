// The bounds on how far a straight walk gets, and the routes they shorten.
// The bounds against every walk counted out on random boards; the routes
// against the reference where a wall that closed a dead end opens.
#include "level/StraightReach.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "objects/Electron.h"
#include "objects/Oxygen.h"
#include "play/Game.h"
#include "reference/ReferenceSearch.h"
#include "support/Boards.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint8_t MASK = 3, WALL = 1, HELD = 2;

// The longest walk from each tile stepping only dx across and dy down over
// tiles that are not walls, -1 on walls: counted from the far corner.
std::vector<int> LongestWalks(const std::vector<uint8_t>& cells, int stride, int rows, int dx, int dy)
{
    std::vector<int> walk(cells.size(), -1);
    for (int r = 0; r < rows; ++r) {
        const int y = dy > 0 ? rows - 1 - r : r;
        for (int c = 0; c < stride; ++c) {
            const int x = dx > 0 ? stride - 1 - c : c;
            const size_t at = size_t(y) * size_t(stride) + size_t(x);
            if ((cells[at] & MASK) == WALL)
                continue;
            int best = 0;
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && nx < stride && walk[at + size_t(dx)] >= 0)
                best = std::max(best, walk[at + size_t(dx)] + 1);
            if (ny >= 0 && ny < rows && walk[size_t(ny) * size_t(stride) + size_t(x)] >= 0)
                best = std::max(best, walk[size_t(ny) * size_t(stride) + size_t(x)] + 1);
            walk[at] = best;
        }
    }
    return walk;
}

TEST(StraightReach, BoundsNeverCutAWalkShortAndStayClose)
{
    std::mt19937 rng(7);
    struct Shape {
        int w, h;
        double walls;
        bool clusters;
    };
    // Small and thin boards, open ones, clustered walls as on the large
    // boards, and one open board where walks pass the last finite length.
    const Shape shapes[] = {{1, 1, 0, false},     {1, 9, 0.2, false},  {9, 1, 0.2, false},  {7, 5, 0.3, false},
                            {40, 30, 0.2, false}, {40, 30, 0.5, false}, {64, 48, 0.2, true}, {48, 64, 0.35, true},
                            {500, 400, 0, false}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const int stride = s.w + 2, rows = s.h + 2;
        std::vector<uint8_t> cells(size_t(stride) * size_t(rows), WALL);
        auto roll = [&](double p) { return std::bernoulli_distribution(p)(rng); };
        for (int y = 1; y <= s.h; ++y)
            for (int x = 1; x <= s.w; ++x)
                cells[size_t(y) * size_t(stride) + size_t(x)] = roll(s.clusters ? 0 : s.walls) ? WALL : roll(0.1) ? HELD : 0;
        if (s.clusters) {
            // Random walks of walls, diagonal steps and all, till the share is met.
            size_t walls = 0;
            while (walls < size_t(s.walls * s.w * s.h)) {
                int x = 1 + int(rng() % unsigned(s.w)), y = 1 + int(rng() % unsigned(s.h));
                for (int step = 0; step < 30; ++step) {
                    uint8_t& c = cells[size_t(y) * size_t(stride) + size_t(x)];
                    walls += c != WALL;
                    c = WALL;
                    x = std::clamp(x + int(rng() % 3) - 1, 1, s.w);
                    y = std::clamp(y + int(rng() % 3) - 1, 1, s.h);
                }
            }
        }
        StraightReach reach;
        reach.Build(cells.data(), stride, rows, WALL);
        for (int dy = -1; dy <= 1; dy += 2) {
            for (int dx = -1; dx <= 1; dx += 2) {
                const std::vector<int> walk = LongestWalks(cells, stride, rows, dx, dy);
                const uint8_t* bytes = reach.Bytes(dx, dy);
                auto shortOf = [&](size_t at, int32_t steps) { return StraightReach::ShortOf(bytes[at], dx, steps); };
                for (size_t at = 0; at < cells.size(); ++at) {
                    const int r = walk[at];
                    if (r < 0)
                        continue;
                    SCOPED_TRACE("tile " + std::to_string(at % size_t(stride)) + "," + std::to_string(at / size_t(stride)) +
                                 " walk " + std::to_string(r) + " way " + std::to_string(dx) + "," + std::to_string(dy));
                    // Never short of a walk that exists: that would cut off a route.
                    ASSERT_FALSE(shortOf(at, r));
                    // Rounded up to at most three times and one more: a dead end
                    // is seen from not much further than it reaches. Past the
                    // last finite length no bound is known.
                    if (r <= 810)
                        ASSERT_TRUE(shortOf(at, 3 * r + 2));
                    else
                        ASSERT_FALSE(shortOf(at, 1 << 30));
                    // The same byte tells what stands on the tile.
                    ASSERT_EQ(StraightReach::StandingOf(bytes[at]), cells[at] & MASK);
                }
            }
        }
    }
}

// A board of 7 x 7 whose first route, along the top row, is a dead end while
// the wall at (6, 1) stands; the next goes down the left column.
// Each case opens that wall after a first order (so the bounds were laid
// with it), then orders again; both orders are compared with the reference.
TEST(StraightReach, RoutesThroughAWallThatOpenedMatchTheReference)
{
    const std::vector<uint8_t> blocked = {
        0, 0, 0, 0, 0, 0, 0, //
        0, 1, 1, 1, 1, 1, 1, //
        0, 0, 0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, //
    };
    struct Case {
        const char* name;
        std::function<void(Level&)> open;
    };
    const Case cases[] = {
        {"the wall cleared", [](Level& level) { level.SetObject({6, 1}, nullptr); }},
        {"remains written over the wall",
         [](Level& level) {
             auto* dead = new Character::Oxygen({6, 1});
             level.AddObject(dead);
             dead->SetLife(0, false);
             level.SetObject({6, 1}, dead);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Board board(test::BoardText(7, 7, blocked));
        Level& level = board.GetLevel();
        auto* walker = board.Add(new Character::Electron({0, 0}));
        // Both routes are as long as the crow's way: the straight runs give them.
        auto plan = [&](Coordinates to, const char* when) {
            const uint64_t straight = level.GetPathSearch().StraightRoutes();
            walker->GoTo(to, true);
            EXPECT_EQ(level.GetPathSearch().StraightRoutes(), straight + 1) << when;
            const std::deque<Coordinates> fast = walker->path;
            walker->path.clear();
            test::ReferenceGoTo(*walker, to, true);
            EXPECT_EQ(test::RouteText(fast), test::RouteText(walker->path)) << when;
            walker->path.clear();
        };
        plan({6, 6}, "before");
        c.open(level);
        ASSERT_FALSE(level.IsTerrainUsed({6, 1}));
        plan({6, 6}, "after");
    }
}

} // namespace
