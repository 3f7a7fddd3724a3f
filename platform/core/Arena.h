#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Memory handed out in order from large blocks, so objects made one after another (a
// behaviour tree's tasks) sit next to each other. Single allocations are never given back:
// the blocks go with the arena, which ArenaAllocator copies keep alive.
class Arena {
public:
    explicit Arena(std::size_t firstBlock = 1024) : nextBlock_(firstBlock < 64 ? 64 : firstBlock) {}
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    [[nodiscard]] void* Allocate(std::size_t size, std::size_t alignment);
    // Bytes handed out, each allocation rounded up to its alignment.
    [[nodiscard]] std::size_t used() const noexcept { return used_; }

private:
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextBlock_;
    std::size_t used_ = 0;
};

// A standard allocator on a shared arena (std::allocate_shared, containers); without an
// arena it takes memory from the heap and gives it back.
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
        if (!arena_) return std::allocator<T>().allocate(n);
        return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!arena_) std::allocator<T>().deallocate(p, n);
    }

    [[nodiscard]] const std::shared_ptr<Arena>& arena() const noexcept { return arena_; }
    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const noexcept {
        return arena_ == other.arena();
    }

private:
    std::shared_ptr<Arena> arena_;
};

}  // namespace engine
