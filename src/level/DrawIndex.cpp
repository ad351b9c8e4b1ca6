/*
 * Counts each object's list entries and grid cells, and after a count changes lets Sort move the
 * object into or out of loose. A book outlives its counts, so an object listed again after leaving
 * gets a new, later order.
 */
#include "level/DrawIndex.h"

#include "objects/Object.h"

#include <algorithm>

void DrawIndex::Listed(Object* o)
{
    Book& b = books[o];
    if (b.entries == 0)
        b.order = nextOrder++; // appended: after everything listed
    else if (b.entries == 1)
        ++duplicates;
    ++b.entries;
    ++entries;
    largestSize = std::max({largestSize, o->size.w, o->size.h});
    Sort(o, b);
}

void DrawIndex::Unlisted(Object* o)
{
    auto found = books.find(o);
    if (found == books.end() || found->second.entries == 0)
        return;
    Book& b = found->second;
    // An object with three entries still counts as one duplicate, until it drops from two to one.
    if (b.entries == 2)
        --duplicates;
    --b.entries;
    --entries;
    Sort(o, b);
}

void DrawIndex::CellWritten(Object* was, Object* now)
{
    if (was == now)
        return;
    if (was) {
        Book& b = books[was];
        if (b.cells > 0)
            --b.cells;
        Sort(was, b);
    }
    if (now) {
        Book& b = books[now];
        ++b.cells;
        Sort(now, b);
    }
}

bool DrawIndex::Find(const Object* o, uint64_t& order) const
{
    auto found = books.find(o);
    if (found == books.end() || found->second.entries == 0)
        return false;
    order = found->second.order;
    return true;
}

void DrawIndex::Sort(Object* o, Book& b)
{
    bool isLoose = b.entries > 0 && b.cells == 0;
    if (isLoose && b.looseAt == SIZE_MAX) {
        b.looseAt = loose.size();
        loose.push_back(o);
    } else if (!isLoose && b.looseAt != SIZE_MAX) {
        // The last object fills the gap. When o is itself last, books[last] is b, so looseAt must
        // be reset after that write.
        Object* last = loose.back();
        loose[b.looseAt] = last;
        books[last].looseAt = b.looseAt;
        loose.pop_back();
        b.looseAt = SIZE_MAX;
    }
}
