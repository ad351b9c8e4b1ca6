/*
 * Keeps a note (Book) per object, counting its list entries and grid cells. Listed, Unlisted and
 * CellWritten change the counts and then call Sort, which moves the object in or out of loose.
 * Notes stay in books once made, so slot numbers remain valid while pointers into books may not.
 */
#include "level/DrawIndex.h"

#include "objects/Object.h"

#include <algorithm>

const DrawIndex::Book* DrawIndex::Lookup(const Object* o) const
{
    const uint32_t slot = o->drawSlot;
    // Another index may have given out this slot number, so the note must name o itself.
    if (slot < books.size() && books[slot].object == o)
        return &books[slot];
    if (elsewhere.empty())
        return nullptr;
    auto found = elsewhere.find(o);
    return found == elsewhere.end() ? nullptr : &books[found->second];
}

DrawIndex::Book& DrawIndex::BookOf(Object* o)
{
    if (const Book* b = Lookup(o))
        return books[static_cast<size_t>(b - books.data())];
    const uint32_t slot = static_cast<uint32_t>(books.size());
    books.emplace_back();
    books.back().object = o;
    if (o->drawSlot == Object::NO_DRAW_SLOT)
        o->drawSlot = slot;
    else
        elsewhere.emplace(o, slot);
    return books.back();
}

void DrawIndex::Listed(Object* o)
{
    Book& b = BookOf(o);
    // The order is given on going from no entries to one. duplicates counts objects, not extra
    // entries: one listed three times adds 1, taken back when it falls from two entries to one.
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
    const Book* found = Lookup(o);
    if (!found || found->entries == 0)
        return;
    Book& b = books[static_cast<size_t>(found - books.data())];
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
        Book& b = BookOf(was);
        if (b.cells > 0)
            --b.cells;
        Sort(was, b);
    }
    if (now) {
        Book& b = BookOf(now);
        ++b.cells;
        Sort(now, b);
    }
}

bool DrawIndex::Find(const Object* o, uint64_t& order) const
{
    const Book* found = Lookup(o);
    if (!found || found->entries == 0)
        return false;
    order = found->order;
    return true;
}

void DrawIndex::Sort(Object* o, Book& b)
{
    // A 2x2 object in four cells becomes loose when the last of them is overwritten, if it is
    // still listed.
    bool isLoose = b.entries > 0 && b.cells == 0;
    if (isLoose && b.looseAt == SIZE_MAX) {
        b.looseAt = loose.size();
        loose.push_back(o);
    } else if (!isLoose && b.looseAt != SIZE_MAX) {
        Object* last = loose.back();
        loose[b.looseAt] = last;
        // The last object fills the gap. It already has a note, so BookOf adds none and b stays
        // valid. If o is itself the last, looseAt is cleared afterwards.
        BookOf(last).looseAt = b.looseAt;
        loose.pop_back();
        b.looseAt = SIZE_MAX;
    }
}
