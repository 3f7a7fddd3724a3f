#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/RectOffset.h"

namespace ui {

// The settings of a layout group on a content rectangle, as the game reads them: the space
// kept free inside the rectangle around the laid-out children. The headless toolkit leaves
// the children where their templates put them. Field: m_Padding.
class LayoutGroup : public engine::Behaviour {
public:
    [[nodiscard]] const RectOffset& padding() const noexcept { return padding_; }
    void SetPadding(const RectOffset& padding) { padding_ = padding; }

    static void Reflect(engine::TypeBuilder<LayoutGroup>& b);

private:
    RectOffset padding_;
};

// Children stacked top to bottom ("ui.VerticalLayoutGroup").
class VerticalLayoutGroup : public LayoutGroup {
public:
    static void Reflect(engine::TypeBuilder<VerticalLayoutGroup>& b);
};

// Children in rows of cells ("ui.GridLayoutGroup").
class GridLayoutGroup : public LayoutGroup {
public:
    static void Reflect(engine::TypeBuilder<GridLayoutGroup>& b);
};

}  // namespace ui
