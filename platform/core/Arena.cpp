#include "platform/core/Arena.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

namespace engine {

void* Arena::Allocate(std::size_t size, std::size_t alignment) {
    if (alignment > alignof(std::max_align_t)) throw std::bad_alloc();  // blocks are max-aligned only
    if (size == 0) size = 1;
    void* at = next_;
    std::size_t left = left_;
    if (!at || !std::align(alignment, size, at, left)) {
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

bool Arena::Owns(const void* p) const noexcept {
    const auto* byte = static_cast<const std::byte*>(p);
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
