#include "platform/effects/LineRenderer.h"

#include <stdexcept>
#include <string>

#include "platform/core/TypeRegistry.h"

namespace fx {

void LineRenderer::SetPositionCount(int count) { positions_.resize(count > 0 ? static_cast<std::size_t>(count) : 0u, glm::vec3(0.0f)); }

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("line point " + std::to_string(index) + " of " + std::to_string(positionCount()));
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("line point " + std::to_string(index) + " of " + std::to_string(positionCount()));
    positions_[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::Reflect(engine::TypeBuilder<LineRenderer>& b) {
    b.Name("fx.LineRenderer");
    b.Field("positions", &LineRenderer::positions_);
    b.Field("useWorldSpace", &LineRenderer::useWorldSpace_);
}

}  // namespace fx
