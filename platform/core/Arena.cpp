#include "platform/core/Arena.h"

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
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
        nextBlock_ *= 2;
        at = blocks_.back().get();
        left = blockSize;
    }
    used_ += (size + alignment - 1) / alignment * alignment;
    next_ = static_cast<std::byte*>(at) + size;
    left_ = left - size;
    return at;
}

}  // namespace engine
