#pragma once

#include <glm/vec2.hpp>

#include "platform/ui/UiEvent.h"

namespace ui {

class RectTransform;
class Scrollbar;

// What a recycling scroller needs of the scroll view it runs on (implemented by the game's
// scroll view component on the same object).
class IScrollView {
public:
    virtual ~IScrollView() = default;
    // Raised with the normalized position when the content moved.
    [[nodiscard]] virtual UiEvent<glm::vec2>& scrollValueChanged() = 0;
    [[nodiscard]] virtual RectTransform* scrollContent() const = 0;
    // The visible rectangle.
    [[nodiscard]] virtual RectTransform* scrollViewRect() const = 0;
    [[nodiscard]] virtual glm::vec2 scrollVelocity() const = 0;
    virtual void SetScrollVelocity(const glm::vec2& velocity) = 0;
    // 0 is the left or bottom end, 1 the right or top end.
    [[nodiscard]] virtual glm::vec2 scrollNormalizedPosition() const = 0;
    virtual void SetScrollNormalizedPosition(float value, int axis) = 0;
    virtual void SetScrollbars(Scrollbar* horizontal, Scrollbar* vertical) = 0;
};

}  // namespace ui
