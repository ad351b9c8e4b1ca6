// The owning surface type frees each surface exactly once: on destruction, on
// taking another, and never after a move. Each surface gets an extra
// reference so the test can watch SDL's count instead of freed memory.
#include "frame/OwnedSurface.h"

#include "frame/Surface.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

SDL_Surface* Watched()
{
    SDL_Surface* s = CreateSurface(4, 4);
    ++s->refcount; // the test's own reference
    return s;
}

TEST(OwnedSurface, FreesEachSurfaceOnceWhateverHappensToItsOwner)
{
    SDL_Surface* a = Watched();
    SDL_Surface* b = Watched();
    {
        OwnedSurface first(a);
        OwnedSurface second(std::move(first));
        EXPECT_EQ(first.Get(), nullptr);
        EXPECT_EQ(second.Get(), a);
        second = a; // the same surface again: kept, not freed
        EXPECT_EQ(a->refcount, 2);
        second = b; // another: the first one is freed
        EXPECT_EQ(a->refcount, 1);
        OwnedSurface third;
        third = std::move(second);
        EXPECT_EQ(second.Get(), nullptr);
        EXPECT_EQ(b->refcount, 2);
    }
    EXPECT_EQ(b->refcount, 1);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

} // namespace
