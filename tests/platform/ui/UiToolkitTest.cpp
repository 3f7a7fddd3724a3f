/*
 * Builds small trees of rectangles with MakeRect, changes them through the UI toolkit's calls and
 * checks geometry, rebuild order, layout answers, toggle state and label text. A recording
 * component stands on the objects whose callbacks matter, and its counters are read after the
 * toolkit has run. Canvas updates are forced from the tests, so queued work runs at a known point.
 * The rebuild queue is static and shared between tests, which is why the fixture empties it at the
 * end.
 */
#include <vector>

#include "UiTestSupport.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIBehaviour.h"

namespace {

using uitest::ExpectNear;
using uitest::UiTest;

class UiToolkitTest : public UiTest {
protected:
    // Elements still queued here would carry over into the next test, so the queue is emptied
    // before the base class resets the application.
    void TearDown() override {
        ui::CanvasUpdateRegistry::Reset();
        UiTest::TearDown();
    }
};

// Counts rebuild stages and size changes; answers -1 to every layout query.
class Probe : public ui::UIBehaviour, public ui::ICanvasElement, public ui::ILayoutElement, public ui::ILayoutController {
public:
    // Holds the stage numbers in call order; 100 marks LayoutComplete and cannot be mistaken for
    // the stages 0, 1 and 2 that a layout rebuild passes through.
    std::vector<int> stages;
    // The horizontal and vertical calls share one counter, so a full layout of one object adds 2
    // to inputs and 2 to passes.
    int resized = 0, inputs = 0, passes = 0;
    void Rebuild(ui::CanvasUpdate s) override { stages.push_back(static_cast<int>(s)); }
    engine::Transform* elementTransform() const override { return transform(); }
    void LayoutComplete() override { stages.push_back(100); }
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() const override { return false; }
    void OnRectTransformDimensionsChange() override { ++resized; }
    void CalculateLayoutInputHorizontal() override { ++inputs; }
    void CalculateLayoutInputVertical() override { ++inputs; }
    // A negative answer counts as no answer: the rebuild test reads 0, not -1, as the preferred
    // width of an object that has just this probe.
    float minWidth() const override { return -1; }
    float preferredWidth() const override { return -1; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return -1; }
    float preferredHeight() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return -1; }
    void SetLayoutHorizontal() override { ++passes; }
    void SetLayoutVertical() override { ++passes; }
};

TEST_F(UiToolkitTest, WorldCornersAndFillParentFollowAnchorsAndPivot) {
    ui::RectTransform* parent = MakeRect("Parent");
    parent->SetSizeDelta({400.0f, 200.0f});
    ui::RectTransform* child = MakeRect("Child", parent->transform());
    child->SetAnchorMin({0.0f, 0.0f});
    child->SetAnchorMax({0.5f, 1.0f});
    // Across split anchors the delta is added to the anchored span: 0.5 * 400 - 20 gives a width
    // of 180.
    child->SetSizeDelta({-20.0f, 0.0f});
    child->SetPivot({0.0f, 0.0f});
    child->SetAnchoredPosition({10.0f, 0.0f});
    const auto corners = child->GetWorldCorners();
    // The parent's left edge is at -200 and the pivot sits 10 to the right of it, so the child
    // runs from -190 to -190 + 180 = -10.
    ExpectNear(corners[0], glm::vec3(-190.0f, -100.0f, 0.0f));  // bottom left
    ExpectNear(corners[2], glm::vec3(-10.0f, 100.0f, 0.0f));    // top right

    // The scale is set off 1 first, so that the check below proves FillParent restores it.
    child->transform()->SetLocalScale(glm::vec3(2.0f));
    child->FillParent();
    EXPECT_EQ(child->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(child->rect(), (render::Rect{0.0f, 0.0f, 400.0f, 200.0f}));
    ExpectNear(child->GetWorldCorners()[0], glm::vec3(-200.0f, -100.0f, 0.0f));

    // The argument is the final width, not a delta: with anchors spanning the parent's 400 units,
    // the delta has to become -300. The height is left alone.
    child->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Horizontal, 100.0f);
    EXPECT_FLOAT_EQ(child->rect().width, 100.0f);
    EXPECT_FLOAT_EQ(child->rect().height, 200.0f);
}

TEST_F(UiToolkitTest, ResizingAParentTellsTheChildrenWhoseSizeChanged) {
    ui::RectTransform* parent = MakeRect("Parent");
    ui::RectTransform* stretched = MakeRect("Stretched", parent->transform());
    stretched->SetAnchorMax({1.0f, 1.0f});
    stretched->SetAnchorMin({0.0f, 0.0f});
    ui::RectTransform* fixed = MakeRect("Fixed", parent->transform());
    // The probes are added after the anchors are set, so the counts start at the parent's resize.
    auto* a = stretched->gameObject()->AddComponent<Probe>();
    auto* b = fixed->gameObject()->AddComponent<Probe>();
    auto* p = parent->gameObject()->AddComponent<Probe>();
    parent->SetSizeDelta({300.0f, 300.0f});
    EXPECT_EQ(p->resized, 1);
    EXPECT_EQ(a->resized, 1);
    // This child's anchors coincide, so its size comes from its own delta and the parent's new
    // size does not reach it.
    EXPECT_EQ(b->resized, 0);
}

TEST_F(UiToolkitTest, RegistryRunsStagesOnceAndDropsDestroyedElements) {
    ui::RectTransform* rect = MakeRect("R");
    auto* probe = rect->gameObject()->AddComponent<Probe>();
    EXPECT_TRUE(ui::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(probe));
    // A second registration also answers true, yet the element is queued once: the stages below
    // appear a single time.
    EXPECT_TRUE(ui::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(probe));
    ui::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(probe->stages, (std::vector<int>{0, 1, 2, 100}));
    EXPECT_FALSE(ui::CanvasUpdateRegistry::IsQueuedForLayout(probe));

    // A destroyed element is dropped from the queue.
    ui::CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(probe);
    // The probe goes with its object, so nothing can be read from it afterwards; the test is that
    // the update gets through without using the stale entry.
    engine::Object::DestroyImmediate(rect->gameObject());
    ui::Canvas::ForceUpdateCanvases();
}

TEST_F(UiToolkitTest, ImmediateRebuildRunsInputsAndPassesAndQueriesAnswerDefaults) {
    ui::RectTransform* root = MakeRect("Root");
    ui::RectTransform* child = MakeRect("Child", root->transform());
    auto* rootProbe = root->gameObject()->AddComponent<Probe>();
    auto* childProbe = child->gameObject()->AddComponent<Probe>();
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    EXPECT_EQ(rootProbe->inputs, 2);
    // The child was never passed to the rebuild; it is reached by walking down from the root.
    EXPECT_EQ(childProbe->passes, 2);
    EXPECT_FLOAT_EQ(ui::LayoutUtility::GetPreferredWidth(*root), 0.0f);

    auto* image = child->gameObject()->AddComponent<ui::Image>();
    image->SetSprite(std::make_shared<render::Sprite>(render::Sprite{"icon", "atlas", {64.0f, 32.0f}}));
    // The probe on the same object still answers -1, and the sprite's width of 64 wins over it.
    EXPECT_FLOAT_EQ(ui::LayoutUtility::GetPreferredWidth(*child), 64.0f);
    image->SetOverrideSprite(std::make_shared<render::Sprite>(render::Sprite{"on", "atlas", {10.0f, 20.0f}}));
    // The override sprite decides the native size, so the result is 10 by 20 and not the 64 by 32
    // of the first sprite.
    image->SetNativeSize();
    EXPECT_EQ(child->sizeDelta(), glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(image->material(), ui::Graphic::defaultMaterial());
}

TEST_F(UiToolkitTest, ToggleGroupKeepsOneOnAndItsLiveListFollowsMembers) {
    auto* group = engine::GameObject::Create("Group")->AddComponent<ui::ToggleGroup>();
    std::vector<ui::Toggle*> toggles;
    for (const char* name : {"A", "B"}) {
        auto* t = MakeRect(name)->gameObject()->AddComponent<ui::Toggle>();
        // Both toggles are off before they join, so the group has nothing to switch off while it
        // is being filled.
        t->SetIsOnWithoutNotify(false);
        t->SetGroup(group);
        toggles.push_back(t);
    }
    // A reference to the group's own list, not a copy, which is why the size read after the
    // destruction below has changed.
    std::vector<ui::Toggle*>& live = group->toggles();
    EXPECT_EQ(live.size(), 2u);
    std::vector<bool> changes;
    toggles[0]->onValueChanged().AddListener([&](bool on) { changes.push_back(on); });
    toggles[0]->SetIsOn(true);
    // Switching B on makes the group switch A off, and A's listener hears that too: true from its
    // own change, then false.
    toggles[1]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    toggles[1]->SetIsOn(false);  // the last one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    engine::Object::DestroyImmediate(toggles[0]->gameObject());
    EXPECT_EQ(live.size(), 1u);
}

TEST_F(UiToolkitTest, LabelParsesRichTextAndPresetsKeepTheAtlasProperties) {
    auto* label = MakeRect("Label")->gameObject()->AddComponent<ui::TextLabel>();
    // Complete tags are removed, while the unclosed "<b" at the end is kept as text.
    label->SetText("<b>Hi</b> a<b");
    EXPECT_EQ(label->GetParsedText(), "Hi a<b");
    label->SetRichText(false);
    EXPECT_EQ(label->GetParsedText(), "<b>Hi</b> a<b");
    label->SetFontSize(20.0f);
    label->SetText("ab\n中");
    // Two lines at size 20 give a height of 40; the width is that of the wider line.
    EXPECT_EQ(label->GetPreferredValues(), glm::vec2(20.0f, 40.0f));

    render::Material preset(std::string(), "Outline");
    preset.SetFloat("_OutlineWidth", 0.2f);
    preset.SetFloat("_GradientScale", 9.0f);
    render::Material target(std::string(), "Font");
    target.SetFloat("_GradientScale", 5.0f);
    // The outline is copied from the preset, but the gradient scale belongs to the target's font
    // atlas and stays 5 instead of becoming 9.
    ui::TextLabel::CopyMaterialPresetProperties(preset, target);
    EXPECT_FLOAT_EQ(target.GetFloat("_OutlineWidth"), 0.2f);
    EXPECT_FLOAT_EQ(target.GetFloat("_GradientScale"), 5.0f);
    EXPECT_EQ(ui::FontAsset::AddressOf("SourceHanSansJP-Regular SDF"), "Assets/Fonts/SourceHanSansJP-Regular SDF.asset");
}

}  // namespace
