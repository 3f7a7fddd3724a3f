#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace anim {
class TrackEntry;
}

namespace anim::detail {

// The entries of an animation state's tracks, by track index. Track 0 (the one nearly every
// skeleton plays) is held in place, so a frame's update reaches its entry without a trip to the
// heap. Slots only grow; they are released in index order.
class TrackSlots {
public:
    using Slot = std::shared_ptr<TrackEntry>;

    TrackSlots() = default;
    TrackSlots(const TrackSlots&) = default;
    // A moved-from set of slots is empty, as a moved-from vector is.
    TrackSlots(TrackSlots&& other) noexcept
        : first_(std::move(other.first_)), rest_(std::move(other.rest_)), size_(std::exchange(other.size_, 0)) {}
    TrackSlots& operator=(const TrackSlots&) = default;
    TrackSlots& operator=(TrackSlots&& other) noexcept {
        first_ = std::move(other.first_);
        rest_ = std::move(other.rest_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }
    ~TrackSlots() { first_.reset(); }

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    // Makes at least `count` slots.
    void Grow(std::size_t count) {
        if (count <= size_) return;
        if (count > 1) rest_.resize(count - 1);
        size_ = count;
    }
    [[nodiscard]] Slot& operator[](std::size_t index) noexcept { return index == 0 ? first_ : rest_[index - 1]; }
    [[nodiscard]] const Slot& operator[](std::size_t index) const noexcept { return index == 0 ? first_ : rest_[index - 1]; }

private:
    Slot first_;
    std::vector<Slot> rest_;
    std::size_t size_ = 0;
};

}  // namespace anim::detail
