#pragma once

namespace engine {

// An axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    [[nodiscard]] float xMin() const noexcept { return x; }
    [[nodiscard]] float yMin() const noexcept { return y; }
    [[nodiscard]] float xMax() const noexcept { return x + width; }
    [[nodiscard]] float yMax() const noexcept { return y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
