#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/core/OrderedMap.h"

namespace render {

// Per-draw material values that override the material's own, by property name.
class MaterialPropertyBlock {
public:
    // The unlit shader's colour.
    static constexpr const char* kBaseColor = "_BaseColor";

    void SetColor(const std::string& name, const glm::vec4& colour) { colours_.set(name, colour); }
    // False, and the colour untouched, when the block does not set that property.
    bool TryGetColor(const std::string& name, glm::vec4& colour) const {
        const glm::vec4* found = colours_.get(name);
        if (found == nullptr) return false;
        colour = *found;
        return true;
    }
    [[nodiscard]] bool empty() const noexcept { return colours_.empty(); }

private:
    engine::OrderedMap<std::string, glm::vec4> colours_;
};

}  // namespace render
