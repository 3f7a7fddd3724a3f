/*
 * Registers the layout groups under their type names; the padding field sits on the shared base,
 * which both concrete groups name instead of repeating it.
 */
#include "platform/ui/LayoutGroup.h"

namespace ui {

void LayoutGroup::Reflect(engine::TypeBuilder<LayoutGroup>& b) {
    b.Name("ui.LayoutGroup");
    b.Field("m_Padding", &LayoutGroup::padding_);
}

void VerticalLayoutGroup::Reflect(engine::TypeBuilder<VerticalLayoutGroup>& b) {
    b.Name("ui.VerticalLayoutGroup");
    b.Base<LayoutGroup>();
}

void GridLayoutGroup::Reflect(engine::TypeBuilder<GridLayoutGroup>& b) {
    b.Name("ui.GridLayoutGroup");
    b.Base<LayoutGroup>();
}

}  // namespace ui
