// The draw index against its notes kept the plain way, in a map per index:
// random list and cell writes on a few objects shared by two indexes, so that
// an object's slot is the first index's and the second finds its notes aside.
#include "level/DrawIndex.h"

#include "objects/Building.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// What an index knows of each object, and so what it must answer.
struct PlainIndex {
    struct Notes {
        // Cells counts the grid cells holding the object and entries its places in the list; the
        // two move independently, so an object can have either without the other.
        uint32_t cells = 0, entries = 0;
        uint64_t order = 0;
    };
    std::map<const Object*, Notes> notes;
    uint64_t nextOrder = 0;
    size_t entries = 0;
    // Counts objects listed more than once, not the surplus entries: going from one entry to two
    // adds one, from two to three adds nothing.
    uint32_t duplicates = 0, largestSize = 0;

    void Listed(const Object* o)
    {
        Notes& n = notes[o];
        // Only the first entry sets the order. A second listing keeps it, but an object that left
        // the list entirely gets a new, later number when it returns.
        if (n.entries == 0)
            n.order = nextOrder++;
        else if (n.entries == 1)
            ++duplicates;
        ++n.entries;
        ++entries;
        // Never lowered when an object leaves, so this is the largest side listed so far.
        largestSize = std::max({largestSize, o->size.w, o->size.h});
    }
    void Unlisted(const Object* o)
    {
        auto found = notes.find(o);
        // Random steps also unlist objects that are not in the list; without this return the
        // unsigned counts would wrap below zero.
        if (found == notes.end() || found->second.entries == 0)
            return;
        if (found->second.entries == 2)
            --duplicates;
        --found->second.entries;
        --entries;
    }
    void CellWritten(const Object* was, const Object* now)
    {
        // Needed for an object with no cells: the decrement below would be skipped and the
        // increment would still run, taking it from 0 to 1.
        if (was == now)
            return;
        if (was && notes[was].cells > 0)
            --notes[was].cells;
        if (now)
            ++notes[now].cells;
    }
};

void ExpectSame(const DrawIndex& fast, const PlainIndex& plain, const std::vector<std::unique_ptr<Object>>& objects)
{
    std::vector<const Object*> loose;
    for (const auto& o : objects) {
        auto found = plain.notes.find(o.get());
        const bool listed = found != plain.notes.end() && found->second.entries > 0;
        uint64_t order = UINT64_MAX;
        ASSERT_EQ(fast.Find(o.get(), order), listed);
        if (listed) {
            EXPECT_EQ(order, found->second.order);
            if (found->second.cells == 0)
                loose.push_back(o.get());
        }
    }
    // Sorted copies on both sides, so only membership is compared, not the sequence Loose() gives.
    std::vector<const Object*> fastLoose(fast.Loose().begin(), fast.Loose().end());
    std::sort(loose.begin(), loose.end());
    std::sort(fastLoose.begin(), fastLoose.end());
    EXPECT_EQ(fastLoose, loose);
    EXPECT_EQ(fast.Usable(plain.entries), plain.duplicates == 0);
    // A list length that differs from the entries noted must be refused, with or without
    // duplicates.
    EXPECT_FALSE(fast.Usable(plain.entries + 1));
    EXPECT_EQ(fast.LargestSize(), plain.largestSize);
}

} // namespace

TEST(DrawIndex, TwoIndexesOverSharedObjectsAnswerAsPlainNotes)
{
    test::Board board(test::LevelText(8, 8));
    std::mt19937 rng(2323u);
    auto roll = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    std::vector<std::unique_ptr<Object>> objects;
    for (int i = 0; i < 12; ++i)
        objects.emplace_back(new Building::Building(Building::Building::TRACK, {i % 8, i / 8},
                                                    CoordinatesSize{roll(1, 3), roll(1, 3)}, "track2", 100));
    DrawIndex fast[2];
    PlainIndex plain[2];
    auto pick = [&]() -> Object* {
        // Two of the 14 values are negative, so one pick in seven is null, standing for an empty
        // cell in a write.
        const int i = roll(-2, int(objects.size()) - 1);
        return i < 0 ? nullptr : objects[size_t(i)].get();
    };
    for (int step = 0; step < 4000; ++step) {
        // Mostly the first index, so that most objects take its slots.
        const int which = roll(0, 3) == 0 ? 1 : 0;
        Object* a = pick();
        Object* b = pick();
        switch (roll(0, 3)) {
        case 0:
            if (a) {
                fast[which].Listed(a);
                plain[which].Listed(a);
            }
            break;
        case 1:
            if (a) {
                fast[which].Unlisted(a);
                plain[which].Unlisted(a);
            }
            break;
        default:
            fast[which].CellWritten(a, b);
            plain[which].CellWritten(a, b);
        }
        // Both are checked though only one changed, so a step that disturbs the other index's
        // notes on a shared object shows at once.
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", index " << k);
            ExpectSame(fast[k], plain[k], objects);
            // A failed ASSERT only leaves ExpectSame, so the loop has to stop here itself.
            if (testing::Test::HasFailure())
                return;
        }
    }
}
