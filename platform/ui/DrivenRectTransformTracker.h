#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

namespace engine {
class Object;
}

namespace ui {

class RectTransform;

// Which properties of a rectangle a layout component drives (flags).
enum class DrivenTransformProperties : uint32_t {
    None = 0,
    AnchoredPositionX = 1u << 1,
    AnchoredPositionY = 1u << 2,
    AnchoredPositionZ = 1u << 3,
    Rotation = 1u << 4,
    ScaleX = 1u << 5,
    ScaleY = 1u << 6,
    ScaleZ = 1u << 7,
    AnchorMinX = 1u << 8,
    AnchorMinY = 1u << 9,
    AnchorMaxX = 1u << 10,
    AnchorMaxY = 1u << 11,
    SizeDeltaX = 1u << 12,
    SizeDeltaY = 1u << 13,
    PivotX = 1u << 14,
    PivotY = 1u << 15,
    AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
    Anchors = AnchorMinX | AnchorMinY | AnchorMaxX | AnchorMaxY,
    SizeDelta = SizeDeltaX | SizeDeltaY,
};
[[nodiscard]] constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b) {
    return static_cast<DrivenTransformProperties>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

// The record a layout component keeps of the rectangle properties it drives (editors lock
// them); Clear forgets them all.
class DrivenRectTransformTracker {
public:
    void Add(const engine::Object* driver, RectTransform* rect, DrivenTransformProperties properties);
    void Clear() { entries_.clear(); }
    // The properties recorded for a rectangle (by any driver).
    [[nodiscard]] DrivenTransformProperties DrivenOf(const RectTransform* rect) const;
    [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }

private:
    struct Entry {
        const engine::Object* driver;
        engine::Ref<RectTransform> rect;
        DrivenTransformProperties properties;
    };
    std::vector<Entry> entries_;
};

}  // namespace ui
