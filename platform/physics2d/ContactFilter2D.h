#pragma once

#include <cstdint>

namespace physics2d {

// Which colliders an overlap query reports. Only trigger and layer filtering exist.
struct ContactFilter2D {
    // Report trigger colliders too (the query collider's own trigger flag does not matter).
    bool useTriggers = false;
    // Report only colliders whose layer bit is set in layerMask.
    bool useLayerMask = false;
    uint32_t layerMask = ~0u;

    // Everything, triggers included.
    [[nodiscard]] static ContactFilter2D NoFilter() {
        ContactFilter2D filter;
        filter.useTriggers = true;
        return filter;
    }

    void SetLayerMask(uint32_t mask) {
        layerMask = mask;
        useLayerMask = true;
    }
};

}  // namespace physics2d
