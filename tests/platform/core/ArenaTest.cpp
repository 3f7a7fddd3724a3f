#include "platform/core/Arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

TEST(ArenaTest, HandsOutAlignedRoomThatNeverOverlapsAcrossBlocks) {
    const auto arena = engine::Arena::Make(64);
    struct Piece {
        std::uintptr_t at;
        std::size_t size;
    };
    std::vector<Piece> pieces;
    const std::size_t sizes[] = {1, 8, 3, 16, 40, 7, 200, 2, 64, 5};  // 200 is larger than any block so far
    const std::size_t alignments[] = {1, 8, 2, 16, 8, 4, 16, 1, 8, 2};
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            void* p = arena->Allocate(sizes[i], alignments[i]);
            ASSERT_NE(p, nullptr);
            const auto at = reinterpret_cast<std::uintptr_t>(p);
            EXPECT_EQ(at % alignments[i], 0u) << "size " << sizes[i];
            for (const Piece& other : pieces) EXPECT_TRUE(at + sizes[i] <= other.at || other.at + other.size <= at);
            pieces.push_back({at, sizes[i]});
        }
    EXPECT_GE(arena->used(), 3u * (1 + 8 + 3 + 16 + 40 + 7 + 200 + 2 + 64 + 5));
    EXPECT_THROW((void)arena->Allocate(8, 2 * alignof(std::max_align_t)), std::bad_alloc);
}

TEST(ArenaTest, ObjectsOnItKeepItAliveAndWithoutOneTheHeapServes) {
    std::shared_ptr<int> kept;
    {
        auto arena = engine::Arena::Make();
        kept = std::allocate_shared<int>(engine::ArenaAllocator<int>(arena), 41);
        std::vector<int, engine::ArenaAllocator<int>> inArena{engine::ArenaAllocator<int>(arena)};
        for (int i = 0; i < 100; ++i) inArena.push_back(i);  // grows inside the arena
        EXPECT_EQ(inArena[99], 99);
    }
    ++*kept;  // the arena went with its last user, not before
    EXPECT_EQ(*kept, 42);

    std::vector<int, engine::ArenaAllocator<int>> onHeap;
    for (int i = 0; i < 100; ++i) onHeap.push_back(i);  // given back to the heap as it grows
    EXPECT_EQ(onHeap.size(), 100u);
}

TEST(ArenaTest, AClosedArenaLeavesGrowthAndCopiesToTheHeap) {
    auto arena = engine::Arena::Make(256, 512);
    using List = std::vector<int, engine::ArenaAllocator<int>>;
    List list{engine::ArenaAllocator<int>(arena)};
    list.reserve(8);
    for (int i = 0; i < 8; ++i) list.push_back(i);
    EXPECT_TRUE(arena->Owns(list.data()));
    for (int i = 0; i < 300; ++i) (void)arena->Allocate(16, 8);  // blocks of at most 512 bytes
    const std::size_t used = arena->used();

    arena->Close();
    EXPECT_TRUE(arena->closed());
    EXPECT_TRUE(arena->Owns(list.data()));
    EXPECT_FALSE(arena->heapUsed());  // what is given back is the arena's: nothing to look up
    for (int i = 8; i < 1000; ++i) list.push_back(i);  // the arena's room is left; the heap's is given back
    EXPECT_TRUE(arena->heapUsed());
    EXPECT_FALSE(arena->Owns(list.data()));
    EXPECT_EQ(arena->used(), used);
    EXPECT_EQ(list[999], 999);

    const List copy = list;
    EXPECT_EQ(copy.get_allocator().arena(), nullptr);
    EXPECT_EQ(copy, list);
    int local = 0;
    EXPECT_FALSE(arena->Owns(&local));
}

}  // namespace
