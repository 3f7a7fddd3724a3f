#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Memory handed out in order from large blocks, so objects made one after another (a
// behaviour tree's tasks, a decoded document) sit next to each other. Single allocations are
// never given back: the blocks go with the arena, which ArenaAllocator copies keep alive.
class Arena {
public:
    // Blocks double from `firstBlock` up to `largestBlock` (a larger allocation gets a block of
    // its own size).
    explicit Arena(std::size_t firstBlock = 1024, std::size_t largestBlock = std::size_t{1} << 30)
        : nextBlock_(firstBlock < 64 ? 64 : firstBlock), largestBlock_(largestBlock < nextBlock_ ? nextBlock_ : largestBlock) {}
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    [[nodiscard]] void* Allocate(std::size_t size, std::size_t alignment);
    // Bytes handed out, each allocation rounded up to its alignment.
    [[nodiscard]] std::size_t used() const noexcept { return used_; }

    // After Close the arena takes no more blocks: allocators on it serve from the heap, so
    // what was built in it keeps its size however it is used afterwards.
    void Close() noexcept;
    [[nodiscard]] bool closed() const noexcept { return closed_; }
    // Whether `p` lies in one of the blocks.
    [[nodiscard]] bool Owns(const void* p) const noexcept;

private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size = 0;
    };

    std::vector<Block> blocks_;  // by address once closed
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextBlock_;
    std::size_t largestBlock_;
    std::size_t used_ = 0;
    bool closed_ = false;
};

// A standard allocator on a shared arena (std::allocate_shared, containers); without an
// arena, or on a closed one, it takes memory from the heap and gives it back. A container
// copied from one on an arena is a heap container: the copy does not keep the arena alive.
template <class T>
class ArenaAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    ArenaAllocator() noexcept = default;
    explicit ArenaAllocator(std::shared_ptr<Arena> arena) noexcept : arena_(std::move(arena)) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena_(other.arena()) {}

    [[nodiscard]] T* allocate(std::size_t n) {
        if (!arena_ || arena_->closed()) return std::allocator<T>().allocate(n);
        return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!arena_ || (arena_->closed() && !arena_->Owns(p))) std::allocator<T>().deallocate(p, n);
    }

    [[nodiscard]] ArenaAllocator select_on_container_copy_construction() const noexcept { return {}; }

    [[nodiscard]] const std::shared_ptr<Arena>& arena() const noexcept { return arena_; }
    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const noexcept {
        return arena_ == other.arena();
    }

private:
    std::shared_ptr<Arena> arena_;
};

}  // namespace engine
