// The connection pass on small circuits: which buildings end up grounded and
// powered, the short circuits that follow, and the MCU that joins two
// networks without shorting them.
#include "level/Level.h"

#include "frame/MainLoop.h"
#include "objects/Building.h"
#include "objects/Ground.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "sprites/SpriteInfo.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Connections : public test::GameFixture {
protected:
    void Start(const std::vector<std::string>& rows) { GameFixture::Start(test::LevelText(rows)); }

    Building::Building* At(int32_t x, int32_t y)
    {
        Object* o = level->GetObject({x, y});
        EXPECT_TRUE(o && o->type == Object::BUILDING) << x << "," << y;
        return static_cast<Building::Building*>(o);
    }
    // "G" for grounded, "P" for powered, "-" for neither.
    std::string Flags(int32_t x, int32_t y)
    {
        Building::Building* b = At(x, y);
        std::string f = b->grounded ? "G" : "";
        f += b->powered ? "P" : "";
        return f.empty() ? "-" : f;
    }
    // Flags of the buildings at the given cells, keyed "x,y".
    std::map<std::string, std::string> FlagsAt(const std::vector<Coordinates>& cells)
    {
        std::map<std::string, std::string> flags;
        for (Coordinates c : cells)
            flags[std::to_string(c.x) + "," + std::to_string(c.y)] = Flags(c.x, c.y);
        return flags;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            level->Update(16);
    }
};

using FlagMap = std::map<std::string, std::string>;

} // namespace

TEST_F(Connections, TrackAloneStaysUnflagged)
{
    Start({". . .", ". t .", ". . ."});
    Frames(3);
    EXPECT_EQ(Flags(1, 1), "-");
    EXPECT_EQ(At(1, 1)->life, 4);
}

// The sequence of a short circuit, on the layout of a power station under a
// track that then gets joined to a ground.
TEST_F(Connections, PowerUnderATrackThenAShortThroughAGround)
{
    Start({". . . . . . . .", ". . . . . . . .", ". . . . . . . .", ". . . . . . . .",
           ". . . . . t . .", ". . . . . p . .", ". . . . . . . .", ". . . . . . . ."});
    Building::Building* power = At(5, 5);
    ASSERT_EQ(At(5, 6), power);
    Frames(1);
    EXPECT_EQ(Flags(5, 4), "P");
    EXPECT_EQ(Flags(5, 5), "P");
    Frames(3);
    EXPECT_EQ(power->life, 5);
    EXPECT_EQ(At(5, 4)->life, 4);

    level->AddObject(new Building::Track({6, 4}));
    level->AddObject(new Building::Track({7, 4}));
    level->AddObject(new Building::Ground({7, 5}));
    Building::Building* ground = At(7, 5);
    Frames(1);
    const std::vector<Coordinates> all = {{5, 4}, {6, 4}, {7, 4}, {5, 5}, {7, 5}};
    EXPECT_EQ(FlagsAt(all),
              (FlagMap{{"5,4", "GP"}, {"6,4", "GP"}, {"7,4", "GP"}, {"5,5", "GP"}, {"7,5", "GP"}}));
    EXPECT_EQ(ground->life, 4);
    EXPECT_EQ(power->life, 4);
    for (Coordinates c : {Coordinates{5, 4}, Coordinates{6, 4}, Coordinates{7, 4}})
        EXPECT_EQ(At(c.x, c.y)->life, 4); // they burn in the next frame

    Frames(1);
    for (Coordinates c : {Coordinates{5, 4}, Coordinates{6, 4}, Coordinates{7, 4}}) {
        EXPECT_EQ(At(c.x, c.y)->life, 0);
        EXPECT_EQ(At(c.x, c.y)->sprite.info, SpriteInfo::sprites.at("track2_dead"));
    }
    // The same frame's pass no longer links them through the dead tracks.
    EXPECT_EQ(Flags(5, 5), "-");
    EXPECT_EQ(Flags(7, 5), "-");
    Frames(5);
    EXPECT_EQ(ground->life, 4);
    EXPECT_EQ(power->life, 4);
}

// Only a ground below a member grounds a group; a ground reached from the side
// or from below is a member all the same and takes the group's flags.
TEST_F(Connections, GroundBesideATrackJoinsTheGroupWithoutGroundingIt)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Coordinates track, ground;
        const char* flags; // of the track, and of the ground with it
        int32_t groundLife;
    };
    const std::vector<Case> cases = {
        {"ground to the right, power below", {"t g", "p .", "| ."}, {0, 0}, {1, 0}, "P", 4},
        {"ground to the left, power below", {"g t", ". p", ". p"}, {1, 0}, {0, 0}, "P", 4},
        {"ground above, power below", {"g", "t", "p", "|"}, {0, 1}, {0, 0}, "P", 4},
        {"ground beside, nothing else", {"t g"}, {0, 0}, {1, 0}, "-", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.rows);
        Frames(3);
        EXPECT_EQ(Flags(c.track.x, c.track.y), c.flags);
        EXPECT_EQ(Flags(c.ground.x, c.ground.y), c.flags);
        EXPECT_EQ(At(c.ground.x, c.ground.y)->life, c.groundLife); // one pass ran, one hit
        EXPECT_EQ(At(c.track.x, c.track.y)->life, 4);
        TearDown();
        SpriteInfo::Clear();
    }
}

// The same for a power station: reached from the side it is a member, so a
// grounded group makes it grounded and hurts it, but it powers nothing. Its
// look below finds its own lower tile, which does not count.
TEST_F(Connections, PowerStationBesideAGroundedTrackIsHurtButPowersNothing)
{
    Start({"t p", "g |"});
    Frames(3);
    EXPECT_EQ(Flags(0, 0), "G");
    EXPECT_EQ(Flags(1, 0), "G");
    EXPECT_EQ(Flags(0, 1), "G");
    EXPECT_EQ(At(1, 0)->life, 4);
    EXPECT_EQ(At(0, 1)->life, 5);
    EXPECT_EQ(At(0, 0)->life, 4); // no short: the track stays
}

// A search visits an MCU but does not pass on from it, so an MCU can sit in
// a powered and a grounded network at once; a mine passes on and shorts them.
TEST_F(Connections, MCUBetweenTwoNetworksJoinsBothButAMineShortsThem)
{
    struct Case {
        const char* code;
        FlagMap flags;
        int32_t groundLife, powerLife, trackLife; // after five frames
    };
    const std::vector<Case> cases = {
        {"mc",
         {{"0,0", "P"}, {"1,0", "GP"}, {"3,0", "G"}, {"0,1", "P"}, {"3,1", "G"}},
         5, 5, 4},
        {"mi",
         {{"0,0", "GP"}, {"1,0", "GP"}, {"3,0", "GP"}, {"0,1", "GP"}, {"3,1", "GP"}},
         4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Powered network on the left, grounded one on the right.
        Start({std::string("t ") + c.code + " . t", "p . . g", "| . . ."});
        Building::Building* middle = At(1, 0);
        Frames(1);
        EXPECT_EQ(FlagsAt({{0, 0}, {1, 0}, {3, 0}, {0, 1}, {3, 1}}), c.flags);
        Frames(4);
        EXPECT_EQ(At(3, 1)->life, c.groundLife);
        EXPECT_EQ(At(0, 1)->life, c.powerLife);
        EXPECT_EQ(At(0, 0)->life, c.trackLife);
        EXPECT_EQ(At(3, 0)->life, c.trackLife);
        EXPECT_EQ(middle->life, middle->maxLife); // flags never hurt it
        TearDown();
        SpriteInfo::Clear();
    }
}

TEST_F(Connections, MCUKeepsTheUnionWhenALaterSearchBringsNothing)
{
    // The lone track below the MCU's right column is searched after the
    // powered one and reaches another cell of the MCU.
    Start({"t mc .", "p . .", "| . t"});
    Frames(1);
    EXPECT_EQ(Flags(1, 0), "P");
    EXPECT_EQ(Flags(2, 2), "-");
    EXPECT_EQ(Flags(0, 0), "P");
}

// A powered track reaches the MCU from the side; the track on top of the MCU,
// searched later, finds it visited. Were the MCU to pass the search on
// upward as grounds do, the track on top would be powered too.
TEST_F(Connections, AnMCUPassesNothingOnNotEvenUpward)
{
    Start({". . .", ". mc .", "p . .", "| . ."});
    level->AddObject(new Building::Track({0, 1}));
    level->AddObject(new Building::Track({1, 0}));
    Frames(1);
    EXPECT_EQ(FlagsAt({{0, 1}, {1, 1}, {1, 0}}), (FlagMap{{"0,1", "P"}, {"1,1", "P"}, {"1,0", "-"}}));
}

TEST_F(Connections, WithoutAnyTrackNothingIsFlagged)
{
    // The mine sits on top of both a power station and a ground, but only
    // tracks start searches.
    Start({"mi . .", ". . .", "p g .", "| . ."});
    Frames(3);
    EXPECT_EQ(FlagsAt({{0, 0}, {0, 2}, {1, 2}}), (FlagMap{{"0,0", "-"}, {"0,2", "-"}, {"1,2", "-"}}));
    EXPECT_EQ(At(0, 2)->life, 5);
    EXPECT_EQ(At(1, 2)->life, 5);

    // One track beside the mine, and the mine shorts them.
    level->AddObject(new Building::Track({2, 0}));
    Frames(1);
    EXPECT_EQ(FlagsAt({{0, 0}, {0, 2}, {1, 2}, {2, 0}}),
              (FlagMap{{"0,0", "GP"}, {"0,2", "GP"}, {"1,2", "GP"}, {"2,0", "GP"}}));
    EXPECT_EQ(At(0, 2)->life, 4);
    EXPECT_EQ(At(1, 2)->life, 4);
}

TEST_F(Connections, DeadBuildingsAreNeitherVisitedNorFound)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Coordinates dead;
        FlagMap flags;
    };
    const std::vector<Case> cases = {
        {"dead ground under a track", {"t t", "p g", "| ."}, {1, 1},
         {{"0,0", "P"}, {"1,0", "P"}, {"0,1", "P"}, {"1,1", "-"}}},
        {"dead power station under a track", {"t t", "p g", "| ."}, {0, 1},
         {{"0,0", "G"}, {"1,0", "G"}, {"0,1", "-"}, {"1,1", "G"}}},
        {"dead track between two networks", {"t t t", "p . g", "| . ."}, {1, 0},
         {{"0,0", "P"}, {"1,0", "-"}, {"2,0", "G"}, {"0,1", "P"}, {"2,1", "G"}}},
        {"dead mine between two networks", {"t mi . t", "p . . g", "| . . ."}, {1, 0},
         {{"0,0", "P"}, {"1,0", "-"}, {"3,0", "G"}, {"0,1", "P"}, {"3,1", "G"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.rows);
        Building::Building* dead = At(c.dead.x, c.dead.y);
        dead->SetLife(0, false);
        dead->grounded = dead->powered = true; // cleared by the pass, never set again
        std::vector<Coordinates> cells;
        for (const auto& entry : c.flags) {
            std::istringstream xy(entry.first);
            Coordinates cell;
            char comma;
            xy >> cell.x >> comma >> cell.y;
            cells.push_back(cell);
        }
        Frames(3);
        EXPECT_EQ(FlagsAt(cells), c.flags);
        for (Object* o : level->objects) // no short anywhere
            EXPECT_EQ(o->life, o == dead ? 0 : o->maxLife) << o->spriteName;
        TearDown();
        SpriteInfo::Clear();
    }
}

// The visited set is shared by every search of a pass, and grounds pass a
// search on only upward. Track A (0, 1) sits on a power station and has a
// ground G (1, 1) to its right; track B (1, 0) sits on G.
// - A searched first: A reaches G from the side, G passes on up to B, B finds
//   G below it: one group, grounded and powered, a short circuit.
// - B searched first: B reaches G from above and finds it; G passes on only
//   upward, back to B. Then A's search meets G already visited and stops
//   there: A's group is powered only, B's grounded only, no short.
TEST_F(Connections, TheOrderOfTheTracksDecidesASharedGround)
{
    struct Case {
        const char* name;
        bool aFirst;
        FlagMap flags;
        int32_t groundLife;
    };
    const std::vector<Case> cases = {
        {"A first", true, {{"0,1", "GP"}, {"1,0", "GP"}, {"1,1", "GP"}, {"0,2", "GP"}}, 4},
        {"B first", false, {{"0,1", "P"}, {"1,0", "G"}, {"1,1", "G"}, {"0,2", "P"}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({". . .", ". g .", "p . .", "| . ."});
        Object* a = new Building::Track({0, 1});
        Object* b = new Building::Track({1, 0});
        level->AddObject(c.aFirst ? a : b);
        level->AddObject(c.aFirst ? b : a);
        Frames(1);
        EXPECT_EQ(FlagsAt({{0, 1}, {1, 0}, {1, 1}, {0, 2}}), c.flags);
        EXPECT_EQ(At(1, 1)->life, c.groundLife);
        EXPECT_EQ(At(0, 2)->life, c.groundLife);
        TearDown();
        SpriteInfo::Clear();
    }
}

// A short headless run: a shorted network on the left and an MCU between a
// powered and a grounded network on the right, frame after frame.
TEST_F(Connections, ShortCircuitAndMCURunOverSeveralFrames)
{
    Start({"t t t . t mc . t", "p . g . p . . g", "| . . . | . . .", ". . . . . . . ."});
    Building::Building* mcu = At(5, 0);
    auto state = [&] {
        std::ostringstream s;
        s << "tracks";
        for (int32_t x : {0, 1, 2})
            s << " " << At(x, 0)->life;
        s << " ground " << At(2, 1)->life << Flags(2, 1) << " power " << At(0, 1)->life
          << Flags(0, 1) << " | mcu " << mcu->life << Flags(5, 0) << " tracks " << At(4, 0)->life
          << Flags(4, 0) << " " << At(7, 0)->life << Flags(7, 0) << " ground " << At(7, 1)->life
          << " power " << At(4, 1)->life;
        return s.str();
    };
    std::vector<std::string> log;
    for (int frame = 0; frame < 6; ++frame) {
        level->Update(16);
        log.push_back(state());
    }
    const std::string shorted = "tracks 4 4 4 ground 4GP power 4GP";
    const std::string burnt = "tracks 0 0 0 ground 4- power 4-";
    const std::string right = " | mcu 100GP tracks 4P 4G ground 5 power 5";
    EXPECT_EQ(log, (std::vector<std::string>{shorted + right, burnt + right, burnt + right,
                                             burnt + right, burnt + right, burnt + right}));
    // Burnt tracks keep their shapes: right + below, left + right, left + below.
    const unsigned shapes[] = {10, 3, 9};
    for (int32_t x : {0, 1, 2}) {
        EXPECT_EQ(At(x, 0)->sprite.info, SpriteInfo::sprites.at("track2_dead"));
        EXPECT_EQ(At(x, 0)->sprite.GetFrame(), shapes[x]);
        EXPECT_FALSE(level->IsTerrainUsed({x, 0}));
    }
}
