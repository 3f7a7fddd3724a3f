#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>
#if defined(__GLIBCXX__)
#include <ext/atomicity.h>
#endif

namespace engine {

// Memory handed out in order from large blocks, so objects made one after another (a
// behaviour tree's tasks, a decoded document) sit next to each other. Single allocations are
// never given back: the blocks go with the arena, which ArenaAllocator copies keep alive.
// The arena and its first block are one allocation; the arena counts its holders itself (the
// allocators on it, and a shared handle from Make), so copying an allocator costs no more
// than a shared count does, without a control block of its own.
class Arena {
public:
    // Blocks double from `firstBlock` up to `largestBlock` (a larger allocation gets a block of
    // its own size).
    [[nodiscard]] static std::shared_ptr<Arena> Make(std::size_t firstBlock = 1024,
                                                     std::size_t largestBlock = std::size_t{1} << 30);
    // The same with one count held by the caller, for ArenaAllocator::Adopt.
    [[nodiscard]] static Arena* New(std::size_t firstBlock, std::size_t largestBlock);

    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    [[nodiscard]] void* Allocate(std::size_t size, std::size_t alignment) {
        // Most allocations fit the current block.
        const std::size_t skip = (0 - reinterpret_cast<std::uintptr_t>(next_)) & (alignment - 1);
        if (alignment <= alignof(std::max_align_t) && size != 0 && skip + size <= left_) {
            std::byte* at = next_ + skip;
            next_ = at + size;
            left_ -= skip + size;
            used_ += (size + alignment - 1) / alignment * alignment;
            return at;
        }
        return AllocateSlow(size, alignment);
    }
    // Bytes handed out, each allocation rounded up to its alignment.
    [[nodiscard]] std::size_t used() const noexcept { return used_; }

    // After Close the arena takes no more blocks: allocators on it serve from the heap, so
    // what was built in it keeps its size however it is used afterwards.
    void Close() noexcept;
    [[nodiscard]] bool closed() const noexcept { return closed_; }
    // Heap memory that allocators on the closed arena handed out: only then may a pointer
    // given back to them lie outside its blocks.
    void NoteHeapUse() noexcept { heapUsed_.store(true, std::memory_order_relaxed); }
    [[nodiscard]] bool heapUsed() const noexcept { return heapUsed_.load(std::memory_order_relaxed); }
    // Whether `p` lies in one of the blocks.
    [[nodiscard]] bool Owns(const void* p) const noexcept {
        const auto* byte = static_cast<const std::byte*>(p);
        const std::less<const std::byte*> before;
        if (!before(byte, first_) && before(byte, first_ + firstSize_)) return true;
        return !blocks_.empty() && OwnsInLaterBlock(byte);
    }

    // Holder counts (null passes); the last Release destroys the arena. As with shared
    // counts, a process that has only one thread counts without atomic operations.
    [[gnu::always_inline]] static Arena* Retain(Arena* arena) noexcept {
        if (arena == nullptr) return nullptr;
        if (SingleThreaded())
            arena->holders_.store(arena->holders_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        else
            arena->holders_.fetch_add(1, std::memory_order_relaxed);
        return arena;
    }
    [[gnu::always_inline]] static void Release(Arena* arena) noexcept {
        if (arena == nullptr) return;
        long before = 0;
        if (SingleThreaded()) {
            before = arena->holders_.load(std::memory_order_relaxed);
            arena->holders_.store(before - 1, std::memory_order_relaxed);
        } else {
            before = arena->holders_.fetch_sub(1, std::memory_order_acq_rel);
        }
        if (before == 1) Destroy(arena);
    }

private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size = 0;
    };

    Arena(std::size_t firstBlock, std::size_t largestBlock) noexcept;
    ~Arena() = default;
    static void Destroy(Arena* arena) noexcept;

    static bool SingleThreaded() noexcept {
#if defined(__GLIBCXX__)
        return __gnu_cxx::__is_single_threaded();
#else
        return false;
#endif
    }

    void* AllocateSlow(std::size_t size, std::size_t alignment);
    bool OwnsInLaterBlock(const std::byte* p) const noexcept;

    std::byte* first_;  // right after the arena, in its allocation
    std::size_t firstSize_;
    std::vector<Block> blocks_;  // the later ones, by address once closed
    std::byte* next_;
    std::size_t left_;
    std::size_t nextBlock_;
    std::size_t largestBlock_;
    std::size_t used_ = 0;
    bool closed_ = false;
    std::atomic<bool> heapUsed_{false};
    std::atomic<long> holders_{1};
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
    explicit ArenaAllocator(const std::shared_ptr<Arena>& arena) noexcept : arena_(Arena::Retain(arena.get())) {}
    // Takes over a count the caller holds (see Arena::New).
    [[nodiscard]] static ArenaAllocator Adopt(Arena* arena) noexcept {
        ArenaAllocator allocator;
        allocator.arena_ = arena;
        return allocator;
    }
    ArenaAllocator(const ArenaAllocator& other) noexcept : arena_(Arena::Retain(other.arena_)) {}
    ArenaAllocator(ArenaAllocator&& other) noexcept : arena_(std::exchange(other.arena_, nullptr)) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena_(Arena::Retain(other.arena())) {}
    ArenaAllocator& operator=(ArenaAllocator other) noexcept {
        std::swap(arena_, other.arena_);
        return *this;
    }
    ~ArenaAllocator() { Arena::Release(arena_); }

    [[nodiscard]] T* allocate(std::size_t n) {
        if (!arena_) return std::allocator<T>().allocate(n);
        if (arena_->closed()) {
            arena_->NoteHeapUse();
            return std::allocator<T>().allocate(n);
        }
        return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!arena_ || (arena_->closed() && arena_->heapUsed() && !arena_->Owns(p))) std::allocator<T>().deallocate(p, n);
    }

    [[nodiscard]] ArenaAllocator select_on_container_copy_construction() const noexcept { return {}; }

    [[nodiscard]] Arena* arena() const noexcept { return arena_; }
    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const noexcept {
        return arena_ == other.arena();
    }

private:
    Arena* arena_ = nullptr;
};

}  // namespace engine
