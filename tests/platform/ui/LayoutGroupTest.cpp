/*
 * Instantiates a JSON template with a vertical group and a nested grid group and reads back the
 * padding each component received from its fields.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/ui/LayoutGroup.h"

namespace uitest {
namespace {

class LayoutGroupTest : public UiTest {};

TEST_F(LayoutGroupTest, TemplatesSetThePaddingOfVerticalAndGridGroups) {
    auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Content",
      "components": [{"type": "ui.VerticalLayoutGroup", "fields": {"m_Padding": {"left": 1, "right": 2, "top": 20, "bottom": 4}}}],
      "children": [{"name": "Grid", "components": [{"type": "ui.GridLayoutGroup", "fields": {"m_Padding": {"top": 7}}}]}]})");
    engine::GameObject* content = tmpl->Instantiate();
    const auto* vertical = content->GetComponent<ui::VerticalLayoutGroup>();
    ASSERT_NE(vertical, nullptr);
    // The values are listed as left, right, top, bottom, in the order of the template's keys here.
    EXPECT_EQ(vertical->padding(), (ui::RectOffset{1, 2, 20, 4}));
    const auto* grid = content->transform()->GetChild(0)->gameObject()->GetComponent<ui::GridLayoutGroup>();
    ASSERT_NE(grid, nullptr);
    // Sides the template leaves out stay 0, so a lone top value gives 0, 0, 7, 0.
    EXPECT_EQ(grid->padding(), (ui::RectOffset{0, 0, 7, 0}));
    // The two kinds stay apart.
    EXPECT_EQ(content->GetComponent<ui::GridLayoutGroup>(), nullptr);
}

}  // namespace
}  // namespace uitest
