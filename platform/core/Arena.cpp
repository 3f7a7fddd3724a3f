#include "platform/core/Arena.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

namespace engine {

namespace {

// The arena's own room, rounded so that the first block after it is max-aligned.
constexpr std::size_t kHeader = (sizeof(Arena) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                alignof(std::max_align_t);

std::size_t FirstBlockSize(std::size_t firstBlock) { return firstBlock < 64 ? 64 : firstBlock; }

}  // namespace

Arena::Arena(std::size_t firstBlock, std::size_t largestBlock) noexcept
    : first_(reinterpret_cast<std::byte*>(this) + kHeader),
      firstSize_(firstBlock),
      next_(first_),
      left_(firstBlock),
      nextBlock_(firstBlock * 2 < largestBlock ? firstBlock * 2 : (largestBlock < firstBlock ? firstBlock : largestBlock)),
      largestBlock_(largestBlock < firstBlock ? firstBlock : largestBlock) {}

Arena* Arena::New(std::size_t firstBlock, std::size_t largestBlock) {
    firstBlock = FirstBlockSize(firstBlock);
    void* room = ::operator new(kHeader + firstBlock);
    return ::new (room) Arena(firstBlock, largestBlock);
}

std::shared_ptr<Arena> Arena::Make(std::size_t firstBlock, std::size_t largestBlock) {
    // Should the handle's count fail to allocate, it releases the arena itself.
    return std::shared_ptr<Arena>(New(firstBlock, largestBlock), [](Arena* held) { Release(held); });
}

void Arena::Destroy(Arena* arena) noexcept {
    arena->~Arena();
    ::operator delete(static_cast<void*>(arena));
}

void* Arena::AllocateSlow(std::size_t size, std::size_t alignment) {
    if (alignment > alignof(std::max_align_t)) throw std::bad_alloc();  // blocks are max-aligned only
    if (size == 0) size = 1;
    void* at = next_;
    std::size_t left = left_;
    if (!std::align(alignment, size, at, left)) {
        const std::size_t blockSize = size > nextBlock_ ? size : nextBlock_;
        blocks_.push_back({std::make_unique_for_overwrite<std::byte[]>(blockSize), blockSize});
        if (nextBlock_ < largestBlock_) nextBlock_ = nextBlock_ * 2 < largestBlock_ ? nextBlock_ * 2 : largestBlock_;
        at = blocks_.back().bytes.get();
        left = blockSize;
    }
    used_ += (size + alignment - 1) / alignment * alignment;
    next_ = static_cast<std::byte*>(at) + size;
    left_ = left - size;
    return at;
}

void Arena::Close() noexcept {
    if (closed_) return;
    std::sort(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) {
        return std::less<const std::byte*>()(a.bytes.get(), b.bytes.get());
    });
    closed_ = true;
}

bool Arena::OwnsInLaterBlock(const std::byte* byte) const noexcept {
    const std::less<const std::byte*> before;
    const auto inside = [&](const Block& block) {
        return !before(byte, block.bytes.get()) && before(byte, block.bytes.get() + block.size);
    };
    if (!closed_) return std::any_of(blocks_.begin(), blocks_.end(), inside);
    // The last block that starts at or before `p`.
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), byte, [&](const std::byte* at, const Block& block) {
        return before(at, block.bytes.get());
    });
    return after != blocks_.begin() && inside(*(after - 1));
}

}  // namespace engine
