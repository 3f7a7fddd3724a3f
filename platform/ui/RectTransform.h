#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Rect.h"

namespace engine {
class Transform;
}

namespace ui {

// The rectangle of a UI object ("ui.RectTransform", beside its transform). Its corners hang on
// anchors inside the parent's rectangle (normalized, (0, 0) bottom left to (1, 1) top right),
// its size is the anchors' span plus `sizeDelta`, and `pivot` (normalized in the rectangle) is
// the point the transform's local position stands on. `anchoredPosition` is the pivot's
// offset from the anchors' reference point and is read from the transform's local position,
// so moving the transform moves the rectangle. Changing anchors, pivot or size keeps the
// anchored positions of the rectangle and of every rectangle below it. A parent without a
// rectangle counts as an empty one at its origin.
// Fields: anchorMin, anchorMax (default (0.5, 0.5)), anchoredPosition, sizeDelta (100, 100),
// pivot (0.5, 0.5). When a change resizes rectangles, the UI behaviours on their objects get
// OnRectTransformDimensionsChange.
class RectTransform : public engine::Component {
public:
    RectTransform() = default;

    // The rectangle of a transform's object; null when it has none.
    [[nodiscard]] static RectTransform* Of(const engine::Transform* transform);

    [[nodiscard]] glm::vec2 anchorMin() const noexcept { return anchorMin_; }
    void SetAnchorMin(const glm::vec2& anchor);
    [[nodiscard]] glm::vec2 anchorMax() const noexcept { return anchorMax_; }
    void SetAnchorMax(const glm::vec2& anchor);
    [[nodiscard]] glm::vec2 pivot() const noexcept { return pivot_; }
    void SetPivot(const glm::vec2& pivot);
    [[nodiscard]] glm::vec2 sizeDelta() const noexcept { return sizeDelta_; }
    void SetSizeDelta(const glm::vec2& size);
    [[nodiscard]] glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& position);
    // The lower-left and upper-right corners relative to their anchors.
    [[nodiscard]] glm::vec2 offsetMin() const;
    void SetOffsetMin(const glm::vec2& offset);
    [[nodiscard]] glm::vec2 offsetMax() const;
    void SetOffsetMax(const glm::vec2& offset);

    // The rectangle in its own local space: the pivot at the origin.
    [[nodiscard]] render::Rect rect() const;
    [[nodiscard]] RectTransform* parentRect() const;

    enum class Axis { Horizontal = 0, Vertical = 1 };
    // Sets the size on one axis for the current anchors, keeping the other axis and the pivot's place.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors (0, 0) to (1, 1), both offsets and the anchored position 0 (local z too), scale 1.
    void FillParent();

    // Corners in the order bottom left, top left, top right, bottom right.
    [[nodiscard]] std::array<glm::vec3, 4> GetLocalCorners() const;
    [[nodiscard]] std::array<glm::vec3, 4> GetWorldCorners() const;
    [[nodiscard]] glm::mat4 worldToLocalMatrix() const;
    [[nodiscard]] glm::mat4 localToWorldMatrix() const;

    static void Reflect(engine::TypeBuilder<RectTransform>& b);

private:
    // The anchors' reference point in the parent's local space.
    [[nodiscard]] glm::vec2 AnchorReference() const;
    // Applies a change of anchors, pivot or size, keeping the anchored positions below.
    template <class Change>
    void Reshape(Change&& change);

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    glm::vec2 pivot_{0.5f, 0.5f};
};

}  // namespace ui
