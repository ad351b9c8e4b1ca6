// Two games on the same random level, one planning with the game's search and
// one with the reference, given the same orders at the same frames: every
// unit must stand, walk, aim and live the same in every frame.
#include "level/Level.h"

#include "frame/MainLoop.h"
#include "objects/Building.h"
#include "objects/Character.h"
#include "play/Game.h"
#include "reference/ReferenceSearch.h"
#include "support/TestData.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The sanitizers make the reference several times slower; they still run
// the whole scenario, only a shorter part of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int FRAMES = 500;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int FRAMES = 500;
#else
constexpr int FRAMES = 2000;
#endif
#else
constexpr int FRAMES = 2000;
#endif

// The reference floods the whole reachable map in most calls, and units
// approaching a target call it in every frame: the level, the crowd and the
// orders are sized so that the run takes a few seconds.
constexpr int WIDTH = 40, HEIGHT = 30, CLUSTERS = 26;
constexpr int ELECTRONS = 20, OXYGENS = 14;
constexpr int ORDER_PERCENT = 4; // chance of an order in a frame
constexpr int NEAR = 6;          // attack and gather targets within so many tiles

// A WIDTH x HEIGHT level: blocked clusters, a few buildings, electrons and oxygens.
std::string RandomLevel(std::mt19937& rng)
{
    const int w = WIDTH, h = HEIGHT;
    std::vector<std::string> cells(w * h, "0");
    auto at = [&](int x, int y) -> std::string& { return cells[size_t(x + y * w)]; };
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    for (int cluster = 0; cluster < CLUSTERS; ++cluster) {
        int x = roll(0, w - 1), y = roll(0, h - 1);
        for (int step = roll(3, 14); step > 0; --step) {
            at(x, y) = std::to_string(roll(1, 30));
            x = std::min(w - 1, std::max(0, x + roll(-1, 1)));
            y = std::min(h - 1, std::max(0, y + roll(-1, 1)));
        }
    }
    // Buildings on free ground; their extent (up to 2 x 2) kept clear.
    auto freeBlock = [&](int x, int y, int bw, int bh) {
        for (int j = 0; j < bh; ++j)
            for (int i = 0; i < bw; ++i)
                if (x + i >= w || y + j >= h || at(x + i, y + j) != "0")
                    return false;
        return true;
    };
    struct Kind {
        const char* code;
        int w, h, count;
    };
    for (const Kind& k : {Kind{"mi", 2, 2, 4}, Kind{"mc", 2, 2, 1}, Kind{"t", 1, 1, 6},
                          Kind{"g", 1, 1, 2}, Kind{"p", 1, 2, 2}}) {
        for (int placed = 0; placed < k.count;) {
            int x = roll(0, w - 1), y = roll(0, h - 1);
            if (!freeBlock(x, y, k.w, k.h))
                continue;
            for (int j = 0; j < k.h; ++j)
                for (int i = 0; i < k.w; ++i)
                    at(x + i, y + j) = "x"; // no code: open ground under the building
            at(x, y) = k.code;
            ++placed;
        }
    }
    for (const char* code : {"e", "o"}) {
        for (int placed = 0; placed < (code[0] == 'e' ? ELECTRONS : OXYGENS);) {
            int x = roll(0, w - 1), y = roll(0, h - 1);
            if (at(x, y) != "0")
                continue;
            at(x, y) = code;
            ++placed;
        }
    }
    std::vector<test::Cell> items;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) != "x")
                items.push_back({x, y, at(x, y)});
    return test::LevelText(w, h, items);
}

// One of the two games, with its objects numbered in their first list order
// so that the two games can be compared object by object.
struct Side {
    std::unique_ptr<Game> play;
    std::vector<Object*> all;
    std::unordered_map<const Object*, int> number;

    explicit Side(bool reference) : play(std::make_unique<Game>()), useReference(reference)
    {
        all = play->GetLevel()->objects;
        for (size_t i = 0; i < all.size(); ++i)
            number[all[i]] = int(i);
    }
    int Number(const Object* o) const
    {
        if (!o)
            return -1;
        auto it = number.find(o);
        return it == number.end() ? -2 : it->second;
    }
    void Frame(unsigned elapsed)
    {
        game = play.get();
        if (useReference) {
            test::UseReferenceSearch reference;
            play->GetLevel()->Update(elapsed);
        } else {
            play->GetLevel()->Update(elapsed);
        }
        game = nullptr;
    }
    Character::Character* Unit(int i) { return static_cast<Character::Character*>(all[size_t(i)]); }

    bool useReference;
};

// Everything a frame may change, one line per object, targets by number.
std::string Snapshot(const Side& side)
{
    std::ostringstream out;
    Level& level = *side.play->GetLevel();
    out << "copper " << side.play->copper << " listed " << level.objects.size() << " electrons "
        << level.electronCount << " oxygens " << level.oxygenCount << "\n";
    for (size_t i = 0; i < side.all.size(); ++i) {
        const Object* o = side.all[i];
        out << i << ": " << o->position.x << "," << o->position.y << " life " << o->life;
        if (o->type == Object::CHARACTER) {
            auto* u = static_cast<const Character::Character*>(o);
            out << " attack " << side.Number(u->attackTarget) << " gather " << side.Number(u->gatherTarget)
                << " timers " << u->moveTimer << "/" << u->attackTimer << "/" << u->gatherTimer << " path";
            for (Coordinates c : u->path)
                out << " " << c.x << "," << c.y;
        } else {
            auto* b = static_cast<const Building::Building*>(o);
            out << (b->grounded ? " grounded" : "") << (b->powered ? " powered" : "");
        }
        out << "\n";
    }
    out << "grid";
    for (size_t c = 0; c < level.objectGrid.size(); ++c)
        out << " " << side.Number(level.objectGrid[c]) << (level.terrainUsed[c] ? "#" : "");
    out << "\n";
    return out.str();
}

// The first line on which two snapshots differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string la, lb;
    while (std::getline(x, la) && std::getline(y, lb))
        if (la != lb)
            return "fast:      " + la.substr(0, 400) + "\nreference: " + lb.substr(0, 400);
    return "(lengths differ)";
}

} // namespace

TEST(SimulationDifferential, SameGameWithEitherSearch)
{
    std::mt19937 rng(4242u);
    test::TempDataDir dir;
    dir.WriteGameAssets(RandomLevel(rng));
    test::StdoutCapture quiet; // the level load lists every object it creates
    quiet.Start();
    Side fast(false), reference(true);
    quiet.Stop();
    ASSERT_EQ(fast.all.size(), reference.all.size());

    std::vector<int> electrons, oxygens, mines, everything;
    for (size_t i = 0; i < fast.all.size(); ++i) {
        const Object* o = fast.all[i];
        everything.push_back(int(i));
        if (o->type == Object::CHARACTER) {
            auto kind = static_cast<const Character::Character*>(o)->characterType;
            (kind == Character::Character::ELECTRON ? electrons : oxygens).push_back(int(i));
        } else if (static_cast<const Building::Building*>(o)->buildingType == Building::Building::MINE) {
            mines.push_back(int(i));
        }
    }
    ASSERT_EQ(electrons.size(), size_t(ELECTRONS));
    ASSERT_EQ(oxygens.size(), size_t(OXYGENS));
    ASSERT_EQ(mines.size(), 4u);

    auto pick = [&](const std::vector<int>& v) {
        return v[size_t(std::uniform_int_distribution<int>(0, int(v.size()) - 1)(rng))];
    };
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    int orders = 0, attacksSeen = 0, gathersSeen = 0;
    for (int frame = 0; frame < FRAMES; ++frame) {
        // The player's orders: a burst at the start, then now and then.
        int count = frame == 0 ? ELECTRONS / 2 : (roll(0, 99) < ORDER_PERCENT ? 1 : 0);
        for (int n = 0; n < count; ++n) {
            int who = pick(electrons);
            int what = roll(0, 9);
            Coordinates tile{roll(-1, WIDTH), roll(-1, HEIGHT)};
            // Attack and gather what is near: a long approach plans in every
            // frame, and the reference is slow.
            const Object* unit = fast.all[size_t(who)];
            std::vector<int> near;
            for (int i : what < 6 ? everything : mines) {
                const Object* o = fast.all[size_t(i)];
                if (std::abs(o->position.x - unit->position.x) <= NEAR * TILE_SIZE &&
                    std::abs(o->position.y - unit->position.y) <= NEAR * TILE_SIZE)
                    near.push_back(i);
            }
            if (near.empty())
                what = 0;
            int target = near.empty() ? 0 : pick(near);
            for (Side* side : {&fast, &reference}) {
                game = side->play.get();
                Character::Character::routePlanner = side->useReference ? &test::UseReferenceSearch::planner : nullptr;
                Character::Character* u = side->Unit(who);
                if (what < 3)
                    u->GoTo(tile, false);
                else if (what < 6)
                    u->Attack(side->all[size_t(target)]);
                else
                    u->Gather(side->all[size_t(target)]);
                Character::Character::routePlanner = nullptr;
                game = nullptr;
            }
            ++orders;
        }

        fast.Frame(16);
        reference.Frame(16);

        std::string a = Snapshot(fast), b = Snapshot(reference);
        ASSERT_TRUE(a == b) << "frame " << frame << "\n" << FirstDifference(a, b);
        for (int i : electrons) {
            attacksSeen += fast.Unit(i)->attackTarget != nullptr;
            gathersSeen += fast.Unit(i)->gatherTarget != nullptr;
        }
        for (int i : oxygens)
            attacksSeen += fast.Unit(i)->attackTarget != nullptr;
    }

    // The scenario must have done something worth comparing.
    int deadElectrons = 0, deadOxygens = 0;
    for (int i : electrons)
        deadElectrons += fast.all[size_t(i)]->life <= 0;
    for (int i : oxygens)
        deadOxygens += fast.all[size_t(i)]->life <= 0;
    EXPECT_GE(orders, FRAMES / 50);
    EXPECT_GT(attacksSeen, FRAMES / 2);
    EXPECT_GT(gathersSeen, FRAMES / 20);
    EXPECT_GT(deadElectrons + deadOxygens, 0);
    RecordProperty("frames", FRAMES);
    RecordProperty("deadElectrons", deadElectrons);
    RecordProperty("deadOxygens", deadOxygens);
}
