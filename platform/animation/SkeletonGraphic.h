#pragma once

#include <cstdint>

#include "platform/animation/SkeletonAnimation.h"

namespace anim {

// The UI form of a skeletal animation ("anim.SkeletonGraphic"): the same skeleton and state,
// plus a mesh that can be rebuilt at once instead of at the next frame.
class SkeletonGraphic : public SkeletonAnimation {
public:
    // Rebuilds the mesh from the current pose (counted: there is nothing to draw headless).
    void UpdateMesh() { ++meshUpdates_; }
    [[nodiscard]] int64_t meshUpdateCount() const noexcept { return meshUpdates_; }

    static void Reflect(engine::TypeBuilder<SkeletonGraphic>& b);

private:
    int64_t meshUpdates_ = 0;
};

}  // namespace anim
