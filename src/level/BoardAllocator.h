#pragma once
// Storage for the per-tile arrays of large boards, in 2 MB pages where the
// system gives them.
//
// A route or a crowd touches a few tiles in each of many rows, and on a
// 4096-wide board every row lies in a 4 KB page of its own: past a thousand
// or so rows the processor's page table cache no longer holds them, and
// every step to a new row waits for a page walk. In 2 MB pages the same
// arrays need a few dozen entries.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

template <typename T>
class BoardAllocator {
public:
    using value_type = T;

    BoardAllocator() = default;
    template <typename U>
    BoardAllocator(const BoardAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        if (bytes >= LARGE) {
            const size_t rounded = (bytes + LARGE - 1) / LARGE * LARGE;
            void* p = std::aligned_alloc(LARGE, rounded);
            if (!p)
                throw std::bad_alloc();
            // Only a hint: without it the array works the same, in small pages.
            madvise(p, rounded, MADV_HUGEPAGE);
            return static_cast<T*>(p);
        }
#endif
        return static_cast<T*>(::operator new(bytes));
    }

    void deallocate(T* p, [[maybe_unused]] size_t n) noexcept
    {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        if (n * sizeof(T) >= LARGE) {
            std::free(p);
            return;
        }
#endif
        ::operator delete(p);
    }

    template <typename U>
    bool operator==(const BoardAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const BoardAllocator<U>&) const noexcept
    {
        return false;
    }

private:
    static constexpr size_t LARGE = size_t(2) << 20;
};

// A per-tile array of a board.
template <typename T>
using BoardVector = std::vector<T, BoardAllocator<T>>;
