/*
 * Checks the arithmetic that turns anchors, pivot, size delta and anchored position into a local
 * position and a rectangle. Values are set on small parent and child trees, either directly or
 * through a template, and read back from the transform, the rectangle and the offsets. Because all
 * of these describe one placement, a change to one, or to the parent, must show up in the others.
 */
#include "UiTestSupport.h"

#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"

namespace {

using uitest::ExpectNear;

class RectTransformTest : public uitest::UiTest {};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
    ui::RectTransform* parent = MakeRect("Parent");
    parent->SetSizeDelta({400, 200});  // pivot in the centre: rect (-200, -100) to (200, 100)
    ui::RectTransform* child = MakeRect("Child", parent->transform());
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({0, 0});
    child->SetPivot({0, 0});
    child->SetSizeDelta({50, 20});
    child->SetAnchoredPosition({10, 5});
    // Anchors and pivot are both at the lower left, so the position is the parent's corner plus
    // the offset: -200 + 10 and -100 + 5.
    ExpectNear(glm::vec2(child->transform()->localPosition()), {-190, -95});
    // The rectangle is measured from its own pivot, so it starts at 0 whatever the position.
    EXPECT_EQ(child->rect(), (render::Rect{0, 0, 50, 20}));
    ExpectNear(child->offsetMin(), {10, 5});
    ExpectNear(child->offsetMax(), {60, 25});

    // Moving the transform moves the rectangle: the anchored position is read from it.
    child->transform()->SetLocalPosition({-100, 0, 0});
    // Measured from the anchor at (-200, -100), the local position (-100, 0) is 100 away on both
    // axes.
    ExpectNear(child->anchoredPosition(), {100, 100});

    // A stretched child spans its anchors plus its size delta.
    ui::RectTransform* stretched = MakeRect("Stretched", parent->transform());
    stretched->SetAnchorMin({0, 0});
    stretched->SetAnchorMax({1, 1});
    stretched->SetSizeDelta({-20, -20});
    EXPECT_EQ(stretched->rect().size(), glm::vec2(380, 180));
    // Offsets move the corners and leave the other corner in place.
    stretched->SetOffsetMin({30, 40});
    ExpectNear(stretched->offsetMin(), {30, 40});
    ExpectNear(stretched->offsetMax(), {-10, -10});
    // The gaps to the parent's edges are now 30 and 10 across, 40 and 10 up: 400 - 40 = 360 and
    // 200 - 50 = 150.
    EXPECT_EQ(stretched->rect().size(), glm::vec2(360, 150));
}

TEST_F(RectTransformTest, ReshapingKeepsTheAnchoredPositionsBelow) {
    ui::RectTransform* parent = MakeRect("Parent");
    parent->SetSizeDelta({400, 200});
    ui::RectTransform* corner = MakeRect("Corner", parent->transform());
    corner->SetAnchorMin({1, 1});
    corner->SetAnchorMax({1, 1});
    corner->SetAnchoredPosition({-10, -10});
    ui::RectTransform* inner = MakeRect("Inner", corner->transform());
    inner->SetAnchorMin({0, 0});
    inner->SetAnchorMax({0, 0});
    inner->SetAnchoredPosition({3, 4});

    parent->SetSizeDelta({800, 600});
    ExpectNear(corner->anchoredPosition(), {-10, -10});
    // The parent's top right corner is now (400, 300), and the offset of -10 is applied from
    // there.
    ExpectNear(glm::vec2(corner->transform()->localPosition()), {390, 290});  // follows the top right
    ExpectNear(inner->anchoredPosition(), {3, 4});
    parent->SetPivot({0, 0});
    ExpectNear(parent->anchoredPosition(), {0, 0});
    // With its pivot at the lower left, the parent spans 0 to 800 by 0 to 600 while its own
    // anchored position stays put, so the corner moves to 800 - 10 and 600 - 10.
    ExpectNear(glm::vec2(corner->transform()->localPosition()), {790, 590});
}

TEST_F(RectTransformTest, TemplateFieldsSetAnchorsAndPositionInAnyOrder) {
    auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Panel",
      "components": [{"type": "ui.RectTransform", "fields": {"sizeDelta": [300, 100]}}],
      "children": [{"name": "Label", "components": [{"type": "ui.RectTransform",
        "fields": {"anchoredPosition": [5, -5], "pivot": [0, 1], "anchorMin": [0, 1], "anchorMax": [0, 1]}}]}]})");
    engine::GameObject* panel = tmpl->Instantiate();
    auto* label = ui::RectTransform::Of(panel->transform()->GetChild(0));
    ASSERT_NE(label, nullptr);
    ExpectNear(label->anchoredPosition(), {5, -5});
    // The position is listed before the pivot and anchors it depends on, yet it must count from
    // the final anchor, the panel's top left (-150, 50).
    ExpectNear(glm::vec2(label->transform()->localPosition()), {-145, 45});
    // Copies keep the layout.
    engine::GameObject* copy = engine::Object::Instantiate(*panel);
    ExpectNear(ui::RectTransform::Of(copy->transform()->GetChild(0))->anchoredPosition(), {5, -5});
}

}  // namespace
