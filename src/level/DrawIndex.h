#pragma once
// What the level needs to draw only the objects near the view, in list order:
// for every object, its place in the list, how many list entries and how many
// grid cells it has, and the listed objects that no cell holds (they cannot
// be found through the grid). Kept up to date by the level's list and grid
// writes; holds no object. Its notes on an object are found through the
// object's drawSlot, which the object's first index takes for itself: a
// lookup then reads the object, which its caller has just touched, and one
// note, not a hash table's scattered nodes.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class Object;

class DrawIndex {
public:
    void Listed(Object* o);   // one more list entry for o
    void Unlisted(Object* o); // one entry fewer
    // A grid cell's occupant changed from was to now (either may be null).
    void CellWritten(Object* was, Object* now);

    // The index describes a list of listSize entries without repeats.
    bool Usable(size_t listSize) const { return duplicates == 0 && entries == listSize; }
    // o's place in the list order, or false when o is not listed.
    bool Find(const Object* o, uint64_t& order) const;
    const std::vector<Object*>& Loose() const { return loose; }
    // The largest width or height of any object listed so far.
    uint32_t LargestSize() const { return largestSize; }

private:
    struct Book {
        const Object* object = nullptr;
        uint32_t cells = 0;
        uint32_t entries = 0;
        uint64_t order = 0;
        size_t looseAt = SIZE_MAX; // its place in loose, if it is there
    };
    // o's notes, null when it has none yet; BookOf makes them.
    const Book* Lookup(const Object* o) const;
    Book& BookOf(Object* o);
    void Sort(Object* o, Book& b);

    std::vector<Book> books;
    // The notes of objects whose drawSlot another index took (an object met
    // by two indexes, as only a test does).
    std::unordered_map<const Object*, uint32_t> elsewhere;
    std::vector<Object*> loose;
    size_t entries = 0;
    uint32_t duplicates = 0;
    uint64_t nextOrder = 0;
    uint32_t largestSize = 0;
};
