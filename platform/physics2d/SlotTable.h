#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics2d/PhysicsHandle.h"

namespace physics2d {

// Owns objects in numbered slots and names them by handle. Removing an object frees it and
// moves its slot's generation on; the slot is reused, most recently freed first.
template <class T>
class SlotTable {
public:
    using Handle = PhysicsHandle<T>;

    explicit SlotTable(uint32_t world) : world_(world) {}

    // The handle the next Insert will give, so an object can learn its handle before it is stored.
    [[nodiscard]] Handle NextHandle() const {
        const uint32_t index = free_.empty() ? static_cast<uint32_t>(slots_.size()) : free_.back();
        const uint32_t generation = index < slots_.size() ? slots_[index].generation : 1u;
        return {world_, index, generation};
    }

    template <class U>
    U* Insert(std::unique_ptr<U> object) {
        U* raw = object.get();
        if (free_.empty()) {
            slots_.push_back({std::move(object), 1u});
        } else {
            slots_[free_.back()].object = std::move(object);
            free_.pop_back();
        }
        ++count_;
        return raw;
    }

    // The live object the handle names, else null.
    [[nodiscard]] T* Get(Handle handle) const noexcept {
        if (handle.world != world_ || handle.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.object.get() : nullptr;
    }

    // Frees the object the handle names; false for a stale or foreign handle.
    bool Erase(Handle handle) {
        if (Get(handle) == nullptr) return false;
        Slot& slot = slots_[handle.index];
        slot.object.reset();
        slot.generation = slot.generation == UINT32_MAX ? 1u : slot.generation + 1;
        free_.push_back(handle.index);
        --count_;
        return true;
    }

    [[nodiscard]] std::size_t size() const noexcept { return count_; }
    void Clear() {
        slots_.clear();
        free_.clear();
        count_ = 0;
    }

private:
    struct Slot {
        std::unique_ptr<T> object;
        uint32_t generation;
    };

    uint32_t world_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::size_t count_ = 0;
};

}  // namespace physics2d
