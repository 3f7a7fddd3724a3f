#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace fx {

// A line through points ("fx.LineRenderer"); nothing is drawn headless. The points are in
// the object's local space unless useWorldSpace is set. Fields: positions, useWorldSpace.
class LineRenderer : public engine::Behaviour {
public:
    [[nodiscard]] int positionCount() const noexcept { return static_cast<int>(positions_.size()); }
    // New points are at the origin; negative counts give no points.
    void SetPositionCount(int count);
    // Throws std::out_of_range outside [0, positionCount).
    [[nodiscard]] glm::vec3 GetPosition(int index) const;
    void SetPosition(int index, const glm::vec3& position);
    [[nodiscard]] const std::vector<glm::vec3>& GetPositions() const noexcept { return positions_; }
    void SetPositions(std::vector<glm::vec3> positions) { positions_ = std::move(positions); }
    [[nodiscard]] bool useWorldSpace() const noexcept { return useWorldSpace_; }
    void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }

    static void Reflect(engine::TypeBuilder<LineRenderer>& b);

private:
    std::vector<glm::vec3> positions_;
    bool useWorldSpace_ = false;
};

}  // namespace fx
