// The connection pass and its reactions as the game runs them (only after
// changes that can alter them) against the update written out from the
// rules, on random small boards crowded with buildings that are placed,
// damaged, killed, built over and removed while units walk: flags, pictures,
// life and sparks must agree every frame.
#include "level/Level.h"

#include "frame/MainLoop.h"
#include "objects/Building.h"
#include "objects/Electron.h"
#include "objects/Ground.h"
#include "objects/MCU.h"
#include "objects/Mine.h"
#include "objects/Power.h"
#include "objects/Track.h"
#include "play/Game.h"
#include "reference/ReferenceConnections.h"
#include "support/GameFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int SIZE = 12;

struct Board {
    test::QuietGame play;
    std::vector<Object*> all; // in the order both boards made them
    bool reference;

    Board(bool written, const std::string& level) : reference(written) { play.Start(level); }
    Level& GetLevel() { return play.GetLevel(); }
    void Add(Object* o)
    {
        game = &play.GetGame();
        all.push_back(o);
        GetLevel().AddObject(o);
    }
    void Frame()
    {
        game = &play.GetGame();
        if (reference)
            test::ReferenceLevelUpdate(GetLevel(), 16);
        else
            GetLevel().Update(16);
    }
};

std::string Snapshot(Board& board)
{
    std::ostringstream out;
    for (size_t i = 0; i < board.all.size(); ++i) {
        const Object* o = board.all[i];
        out << i << " life " << o->life << " at " << o->position.x << "," << o->position.y;
        if (o->type == Object::BUILDING) {
            auto* b = static_cast<const Building::Building*>(o);
            out << (b->grounded ? " g" : "") << (b->powered ? " p" : "") << " frame " << b->sprite.GetFrame()
                << " " << b->sprite.info;
        }
        out << "\n";
    }
    out << "listed " << board.GetLevel().objects.size() << " sparks " << board.GetLevel().oneShotSprites.size();
    return out.str();
}

} // namespace

TEST(ConnectionsDifferential, PassOnlyAfterRelevantChangesMatchesTheReference)
{
    test::TempDataDir dir;
    dir.WriteGameAssets();
    const std::string level = test::LevelText(SIZE, SIZE);
    std::mt19937 rng(515u);
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    int frames = 0, linked = 0, damaged = 0, removals = 0, builtOver = 0;
    for (int run = 0; run < 60; ++run) {
        Board lazy(false, level), written(true, level);
        auto both = [&](auto make) {
            lazy.Add(make());
            written.Add(make());
        };
        // A ground beside a powered track and a power station beside a
        // grounded one: both take damage after every pass until they die.
        both([] { return new Building::Power({0, 1}); });
        both([] { return new Building::Track({0, 0}); });
        both([] { return new Building::Ground({1, 0}); });
        both([] { return new Building::Ground({4, 1}); });
        both([] { return new Building::Track({4, 0}); });
        both([] { return new Building::Power({5, 0}); });
        for (int i = 0; i < 3; ++i)
            both([&, at = Coordinates{roll(0, SIZE - 1), roll(0, SIZE - 1)}] { return new Character::Electron(at); });
        for (int frame = 0; frame < 150; ++frame, ++frames) {
            int op = roll(0, 19);
            Coordinates at{roll(0, SIZE - 1), roll(0, SIZE - 2)};
            size_t pick = size_t(roll(0, int(lazy.all.size()) - 1));
            Object* a = lazy.all[pick];
            Object* b = written.all[pick];
            if (roll(0, 1)) // on top of something, where links are made
                at = Coordinates{a->position.x / TILE_SIZE + roll(0, 1), a->position.y / TILE_SIZE - 1};
            game = &lazy.play.GetGame();
            bool occupied = lazy.GetLevel().IsTerrainUsed(at) || lazy.GetLevel().IsTerrainUsed({at.x, at.y + 1}) ||
                            lazy.GetLevel().IsTerrainUsed({at.x + 1, at.y});
            if (op < 8 && !occupied) {
                // Over open ground or over remains, which then leave the list.
                builtOver += lazy.GetLevel().GetObject(at) != nullptr;
                int kind = roll(0, 9);
                both([&]() -> Object* {
                    if (kind < 5)
                        return new Building::Track(at);
                    if (kind == 5)
                        return new Building::Ground(at);
                    if (kind == 6)
                        return new Building::Power(at);
                    if (kind == 7)
                        return new Building::Mine(at);
                    if (kind == 8)
                        return new Building::MCU(at);
                    return new Character::Electron(at);
                });
            } else if (op < 11) {
                int damage = roll(0, 1) ? 1 : 10;
                for (auto [board, o] : {std::pair{&lazy, a}, std::pair{&written, b}}) {
                    game = &board->play.GetGame();
                    o->DealDamage(damage);
                }
            } else if (op < 12 && a->life >= 0) {
                for (auto [board, o] : {std::pair{&lazy, a}, std::pair{&written, b}}) {
                    game = &board->play.GetGame();
                    board->GetLevel().RemoveObject(o);
                }
                ++removals;
            } else if (op < 16 && a->type == Object::CHARACTER) {
                Coordinates to{roll(0, SIZE - 1), roll(0, SIZE - 1)};
                for (auto [board, o] : {std::pair{&lazy, a}, std::pair{&written, b}}) {
                    game = &board->play.GetGame();
                    static_cast<Character::Character*>(o)->GoTo(to, false);
                }
            }
            // Several frames per change, so that passes also fall between changes.
            for (int k = roll(1, 3); k > 0; --k) {
                lazy.Frame();
                written.Frame();
            }
            game = nullptr;
            std::string x = Snapshot(lazy), y = Snapshot(written);
            ASSERT_EQ(x, y) << "run " << run << " frame " << frame;
            for (const Object* o : lazy.all) {
                if (o->type != Object::BUILDING || o->life <= 0)
                    continue;
                auto* c = static_cast<const Building::Building*>(o);
                linked += c->grounded || c->powered;
                // A powered ground or a grounded power station takes damage after every pass.
                damaged += (c->buildingType == Building::Building::GROUND && c->powered) ||
                           (c->buildingType == Building::Building::POWER && c->grounded);
            }
        }
        game = nullptr;
    }
    EXPECT_GT(linked, 300);
    EXPECT_GT(damaged, 50);
    EXPECT_GT(removals, 100);
    EXPECT_GT(builtOver, 100);
    RecordProperty("frames", frames);
    RecordProperty("linked", linked);
    RecordProperty("damaged", damaged);
    RecordProperty("removals", removals);
    RecordProperty("builtOver", builtOver);
}

// A dead track built over leaves the list one update after it last started a
// search, from the building now on its tile; the pass without it can differ
// (a ground passes searches upward only), so its leaving counts as a change.
TEST(ConnectionsDifferential, ATrackLeavingTheListIsAChange)
{
    test::TempDataDir dir;
    dir.WriteGameAssets();
    const std::string level = test::LevelText(12, 12);
    Board lazy(false, level), written(true, level);
    for (Board* board : {&lazy, &written}) {
        auto* old = new Building::Track({5, 5});
        board->Add(old);
        old->SetLife(0, false);
        board->Add(new Building::Track({4, 5}));
        board->Add(new Building::Track({5, 4}));
        board->Add(new Building::Ground({5, 5})); // over the remains, which leave at the next update
        auto* walker = new Character::Electron({0, 11});
        board->Add(walker);
        walker->GoTo({11, 11}, false); // a change in every frame, none of them to a building
    }
    for (int frame = 0; frame < 5; ++frame) {
        lazy.Frame();
        written.Frame();
        game = nullptr;
        ASSERT_EQ(Snapshot(lazy), Snapshot(written)) << "frame " << frame;
    }
    // The track beside the ground is grounded once the old track's search is gone.
    EXPECT_TRUE(static_cast<Building::Building*>(lazy.all[1])->grounded);
}

// Each kind of change the connections can see, made while a unit walks
// elsewhere: the level changes in every frame, so only the change itself can
// call for a new pass. The game against the reference in every frame.
TEST(ConnectionsDifferential, EveryKindOfChangeIsSeen)
{
    test::TempDataDir dir;
    dir.WriteGameAssets();
    const std::string level = test::LevelText(12, 12);
    using Step = std::function<void(Board&)>;
    struct Case {
        const char* name;
        Step setUp;  // before the first frame; board.all numbers what it adds
        Step change; // after the third frame
    };
    // Under (3, 3) a ground; (5, 3) a lone track; the walker added last.
    const Step groundedTrack = [](Board& b) {
        b.Add(new Building::Track({3, 3}));
        b.Add(new Building::Ground({3, 4}));
        b.Add(new Building::Track({5, 3}));
    };
    const std::vector<Case> cases = {
        {"a building's cell cleared", groundedTrack,
         [](Board& b) { b.GetLevel().SetObject({3, 4}, nullptr); }},
        {"a building written into another cell", groundedTrack,
         [](Board& b) { b.GetLevel().SetObject({5, 4}, b.all[1]); }},
        {"a dead ground revived",
         [&](Board& b) {
             groundedTrack(b);
             b.all[1]->SetLife(0, false);
         },
         [](Board& b) { b.all[1]->SetLife(5, false); }},
        // A ground at (5, 5) with tracks beside and above it, and first in the
        // list a track off the grid whose search starts at the ground's tile:
        // while it is listed, the track beside the ground is not grounded.
        {"a track whose tile a ground took, removed",
         [](Board& b) {
             auto* old = new Building::Track({6, 6});
             b.Add(old);
             b.GetLevel().SetObject({6, 6}, nullptr);
             old->position = Position{5 * TILE_SIZE, 5 * TILE_SIZE};
             b.Add(new Building::Ground({5, 5}));
             b.Add(new Building::Track({4, 5}));
             b.Add(new Building::Track({5, 4}));
         },
         [](Board& b) { b.GetLevel().RemoveObject(b.all[0]); }},
        {"a dead two-tile track built over on its second tile",
         [](Board& b) {
             auto* wide = new Building::Building(Building::Building::TRACK, {4, 5},
                                                 CoordinatesSize{2, 1}, "track2", 50);
             b.Add(wide);
             wide->SetLife(0, false);
         },
         [](Board& b) {
             b.Add(new Building::Ground({5, 5})); // over the remains, which leave at the next update
             b.Add(new Building::Track({6, 5}));  // beside the ground, before the one above it
             b.Add(new Building::Track({5, 4}));
         }},
        // A power station joined to a powered track above it by one search and
        // to a grounded one beside its lower tile by another: it dies of the
        // damage in an update that found nothing else changed, and the track
        // above it, later in the list, must see it gone in that same update.
        {"a power station dying in the reactions",
         [](Board& b) {
             auto* power = new Building::Power({5, 5});
             b.Add(power);
             b.Add(new Building::Track({5, 4}));
             b.Add(new Building::Track({4, 6}));
             b.Add(new Building::Ground({4, 7}));
             power->life = 2;
         },
         [](Board&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board lazy(false, level), written(true, level);
        for (Board* board : {&lazy, &written}) {
            game = &board->play.GetGame();
            c.setUp(*board);
            auto* walker = new Character::Electron({0, 11});
            board->Add(walker);
            walker->GoTo({11, 11}, false);
        }
        for (int frame = 0; frame < 10; ++frame) {
            if (frame == 3)
                for (Board* board : {&lazy, &written}) {
                    game = &board->play.GetGame();
                    c.change(*board);
                }
            lazy.Frame();
            written.Frame();
            game = nullptr;
            ASSERT_EQ(Snapshot(lazy), Snapshot(written)) << "frame " << frame;
        }
    }
}
