#pragma once

#include <glm/vec2.hpp>

#include "platform/core/TypeBuilder.h"

namespace engine {

// An axis-aligned rectangle: its minimum corner (x, y) and its size. In screen space the
// origin is the bottom left corner and units are pixels.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    [[nodiscard]] float xMin() const noexcept { return x; }
    [[nodiscard]] float yMin() const noexcept { return y; }
    [[nodiscard]] float xMax() const noexcept { return x + width; }
    [[nodiscard]] float yMax() const noexcept { return y + height; }
    [[nodiscard]] glm::vec2 min() const noexcept { return {x, y}; }
    [[nodiscard]] glm::vec2 max() const noexcept { return {x + width, y + height}; }
    [[nodiscard]] glm::vec2 size() const noexcept { return {width, height}; }
    [[nodiscard]] glm::vec2 center() const noexcept { return {x + width * 0.5f, y + height * 0.5f}; }
    // The minimum edges are inside, the maximum edges outside.
    [[nodiscard]] bool Contains(const glm::vec2& point) const noexcept {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    bool operator==(const Rect&) const = default;

    static void Reflect(TypeBuilder<Rect>& b) {
        b.Name("engine.Rect");
        b.Field("x", &Rect::x);
        b.Field("y", &Rect::y);
        b.Field("width", &Rect::width);
        b.Field("height", &Rect::height);
    }
};

}  // namespace engine
