/*
 * Pins down the results of the UI helpers: scroll positions, quality colours and text ids, child
 * removal, transform resets, list conversion and variable replacement. The scroll tests lay out
 * real rectangles, hand them to a fake scroll view and read back the normalized position the
 * helper wrote. The other tests call a helper directly and compare what it returns or changes. The
 * fixture resets the engine around each test and removes the localization lookup, which would
 * otherwise outlive the test that set it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "foundation/UIShellHooks.h"
#include "foundation/ui/UIUtils.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Transform.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace Project {
namespace {

// A scroll view that only keeps its rectangles and the last position it was given.
class FakeScroll : public ui::IScrollView {
public:
    ui::UiEvent<glm::vec2>& scrollValueChanged() override { return changed; }
    ui::RectTransform* scrollContent() const override { return content; }
    ui::RectTransform* scrollViewRect() const override { return viewport; }
    glm::vec2 scrollVelocity() const override { return {}; }
    void SetScrollVelocity(const glm::vec2&) override {}
    glm::vec2 scrollNormalizedPosition() const override { return position; }
    // Writes a single component, 0 for x and 1 for y, so a test can see that a vertical scroll
    // leaves x alone.
    void SetScrollNormalizedPosition(float value, int axis) override { position[axis] = value; }
    void SetScrollbars(ui::Scrollbar*, ui::Scrollbar*) override {}

    ui::UiEvent<glm::vec2> changed;
    ui::RectTransform* content = nullptr;
    ui::RectTransform* viewport = nullptr;
    // Starts in the middle, so that an untouched position differs from both ends of the range.
    glm::vec2 position{0.5f, 0.5f};
};

class UIUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
    }
    void TearDown() override {
        // An empty function takes out the lookup that the quality text test installs.
        UIShellHooks::SetLocalizationLookup({});
        engine::Application::Reset();
    }
    // The engine owns the created object; callers get a plain pointer that is good until the
    // object is destroyed or the application is reset. The width is fixed because the scroll tests
    // depend on heights alone.
    static ui::RectTransform* Rect(const char* name, float height, engine::Transform* parent = nullptr) {
        auto* rect = engine::GameObject::Create(name, parent)->AddComponent<ui::RectTransform>();
        rect->SetSizeDelta({100.0f, height});
        return rect;
    }
    // A 400 high viewport over 1000 high content (range 600) holding a 100 high item.
    void MakeScroll() {
        scroll.viewport = Rect("Viewport", 400.0f);
        scroll.content = Rect("Content", 1000.0f, scroll.viewport->transform());
        item = Rect("Item", 100.0f, scroll.content->transform());
    }

    // Googletest builds a new fixture for each test, so position is back at 0.5 every time.
    FakeScroll scroll;
    ui::RectTransform* item = nullptr;
};

TEST_F(UIUtilsTest, ScrollsTheItemToTheTopCountingTheLayoutsTopPadding) {
    MakeScroll();
    // The third padding value is the top one: it is the 20 in the sum below.
    scroll.content->gameObject()->AddComponent<ui::VerticalLayoutGroup>()->SetPadding({0, 0, 20, 0});
    item->SetAnchoredPosition({0.0f, -70.0f});
    // The 50 in the sum is half the item's height, and the 600 is the content's 1000 less the
    // viewport's 400.
    UIUtils::SetVerticalScrollItemToTop(scroll, *item, 0.0f, true);
    EXPECT_FLOAT_EQ(scroll.position.y, 1.0f);  // (50 + 20 + 600 - 70) / 600
    EXPECT_FLOAT_EQ(scroll.position.x, 0.5f);

    // Further down with an extra shift, unclamped; the grid form ignores a vertical layout.
    item->SetAnchoredPosition({0.0f, -670.0f});
    UIUtils::SetGridScrollItemToTop(scroll, *item, -60.0f, false);
    // This gives -80 / 600, about -0.13. A clamped call would have stopped at 0, so the negative
    // value shows that clamping is off.
    EXPECT_FLOAT_EQ(scroll.position.y, (50.0f + 600.0f - 670.0f - 60.0f) / 600.0f);
}

TEST_F(UIUtilsTest, GridFormReadsTheGridLayoutsPadding) {
    MakeScroll();
    // With the grid's top padding the sum is 50 + 30 + 600 - 80 = 600, which over the range of 600
    // is exactly 1.
    scroll.content->gameObject()->AddComponent<ui::GridLayoutGroup>()->SetPadding({0, 0, 30, 0});
    item->SetAnchoredPosition({0.0f, -80.0f});
    // Clamping is off, so the 1 comes from the sum itself and not from a cut-off at the top.
    UIUtils::SetGridScrollItemToTop(scroll, *item, 0.0f, false);
    EXPECT_FLOAT_EQ(scroll.position.y, 1.0f);
    // The vertical form does not see a grid layout, so the 30 drops out and 570 / 600 = 0.95
    // remains.
    UIUtils::SetVerticalScrollItemToTop(scroll, *item, 0.0f, false);
    EXPECT_FLOAT_EQ(scroll.position.y, (50.0f + 600.0f - 80.0f) / 600.0f);
}

TEST_F(UIUtilsTest, ContentNoTallerThanItsViewportKeepsItsPosition) {
    MakeScroll();
    // Content and viewport are both 400 high now, so the range that the position is divided by
    // would be 0. The helper must leave the position as it was.
    scroll.content->SetSizeDelta({100.0f, 400.0f});
    UIUtils::SetVerticalScrollItemToTop(scroll, *item, 0.0f, false);
    EXPECT_FLOAT_EQ(scroll.position.y, 0.5f);

    // Its content and viewport are null, which is an error and not treated like content that is
    // too short to scroll.
    FakeScroll empty;
    EXPECT_THROW(UIUtils::SetVerticalScrollItemToTop(empty, *item, 0.0f, false), engine::MissingReferenceError);
}

TEST_F(UIUtilsTest, QualityColoursAreExactAndUnknownNamesWarn) {
    struct Case {
        const char* quality;
        glm::vec4 color;
    } cases[] = {
        {"normal", {0x3C / 255.0f, 0x4A / 255.0f, 0x6F / 255.0f, 1.0f}},
        {"legendary", {0x7E / 255.0f, 0x5B / 255.0f, 0x29 / 255.0f, 1.0f}},
        {"rare", {0.0f, 0.0f, 1.0f, 1.0f}},
        {"epic", {0x47 / 255.0f, 0x1D / 255.0f, 0x7D / 255.0f, 1.0f}},
    };
    // Capturing starts before the loop, so that a warning for one of the known names would be
    // counted.
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        const glm::vec4 color = UIUtils::GetBgQualityColor(c.quality);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(color[i], c.color[i]);
    }
    // Has to be checked before the unknown name below adds its own warning.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);

    // Names are case-sensitive: "Rare" is not "rare", so it gets the colour of "normal" along with
    // a warning that quotes the name.
    EXPECT_EQ(UIUtils::GetBgQualityColor("Rare"), UIUtils::GetBgQualityColor("normal"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "登愣!Rare的品質顏色還沒有設定喔!"));
}

TEST_F(UIUtilsTest, QualityLevelsLookUpTheirTextIds) {
    // The "text " prefix shows that the result came through the lookup and is not the bare id.
    UIShellHooks::SetLocalizationLookup([](std::string_view id) { return "text " + std::string(id); });
    // The ids do not follow the level order (3 gives 1100031 but 4 gives 1100006), so each level
    // from 1 to 10 is listed. Levels outside that range, here 0, 11 and -3, share 1100005.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "1100001"}, {2, "1100002"}, {3, "1100031"}, {4, "1100006"},  {5, "1100032"},  {6, "1100003"},
        {7, "1100033"}, {8, "1100004"}, {9, "1100034"}, {10, "1100007"}, {0, "1100005"},  {11, "1100005"},
        {-3, "1100005"},
    };
    for (const auto& [quality, id] : cases) EXPECT_EQ(UIUtils::GetQualityLocalizationString(quality), "text " + id) << quality;
}

TEST_F(UIUtilsTest, RemoveAllChildDestroysDirectChildrenAtTheEndOfTheFrame) {
    auto* parent = engine::GameObject::Create("Parent");
    // A Ref turns false once its object is destroyed, so it can still be tested after the frame,
    // where a raw pointer would dangle.
    engine::Ref<engine::GameObject> a = engine::GameObject::Create("a", parent->transform());
    engine::Ref<engine::GameObject> b = engine::GameObject::Create("b", parent->transform());
    engine::GameObject::Create("grandchild", b->transform());
    // The parent comes back as a reference, and its children are still alive at this point.
    EXPECT_EQ(UIUtils::RemoveAllChild(parent->transform()).get(), parent->transform());
    EXPECT_TRUE(a);
    engine::Application::RunFrame(0.016f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(parent->transform()->childCount(), 0);

    // Taken while the parent lives, so that the call below receives a reference whose target has
    // gone. The answer is an empty reference, not an error.
    engine::Ref<engine::Transform> gone = parent->transform();
    engine::Object::DestroyImmediate(parent);
    EXPECT_FALSE(UIUtils::RemoveAllChild(gone));
}

TEST_F(UIUtilsTest, ResetLocalTransformResetsWhatItIsAskedTo) {
    engine::Transform& t = *engine::GameObject::Create("t")->transform();
    // A turn about z leaves x and y at 0, so z alone (sin 0.25, about 0.247) tells whether the
    // rotation was kept, and w = 1 tells that it was reset.
    const glm::quat turned = glm::angleAxis(0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
    t.SetLocalPosition({1.0f, 2.0f, 3.0f});
    t.SetLocalRotation(turned);
    t.SetLocalScale(glm::vec3(2.0f));
    // The position is reset even with both flags false, while rotation and scale stay. The
    // returned reference is the same transform, so calls can be chained.
    EXPECT_EQ(&UIUtils::ResetLocalTransform(t, false, false), &t);
    EXPECT_EQ(t.localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(t.localScale(), glm::vec3(2.0f));
    EXPECT_NEAR(t.localRotation().z, turned.z, 1e-6f);

    UIUtils::ResetLocalTransform(t, true, true);
    EXPECT_NEAR(t.localRotation().w, 1.0f, 1e-6f);
    EXPECT_EQ(t.localScale(), glm::vec3(1.0f));
}

TEST_F(UIUtilsTest, KeyListsKeepTheDictionaryOrderAndCustomListsDropNulls) {
    engine::OrderedMap<std::string, int> ordered;
    // "b" goes in before "a": a sorted result would turn them round. The std::map below does sort,
    // so its keys 3 and 1 come out as 1 and 3.
    ordered["b"] = 1;
    ordered["a"] = 2;
    EXPECT_EQ(UIUtils::GetKeyList(ordered), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(UIUtils::GetKeyList(std::map<int, int>{{3, 0}, {1, 0}}), (std::vector<int>{1, 3}));

    int x = 1;
    int y = 2;
    const std::vector<int*> source = {&x, nullptr, &y};
    // Without the flag the null entry stays in its place.
    EXPECT_EQ(UIUtils::ToCustomList(source, false), source);
    EXPECT_EQ(UIUtils::ToCustomList(source, true), (std::vector<int*>{&x, &y}));
    // Dropping nulls applies to pointers; an int 0 is an ordinary value and stays.
    EXPECT_EQ(UIUtils::ToCustomList(std::vector<int>{0, 4}, true), (std::vector<int>{0, 4}));
}

TEST_F(UIUtilsTest, SetArrayValueByNameReplacesTheFirstVariableOfThatKind) {
    fsm::Variables variables;
    variables.Add("speed", fsm::VariableKind::Int).SetInt(1);
    variables.Add("scale", fsm::VariableKind::Float).SetFloat(1.0f);
    fsm::Variable faster("speed", fsm::VariableKind::Int);
    faster.SetInt(5);
    // A variable is replaced when both its name and its kind match, the kind being the template
    // argument.
    UIUtils::SetArrayValueByName<fsm::VariableKind::Int>(variables, "speed", faster);
    EXPECT_EQ(variables.Find("speed")->intValue(), 5);

    fsm::Variable floatSpeed("speed", fsm::VariableKind::Float);
    floatSpeed.SetFloat(9.0f);
    // "speed" exists as an Int and the one Float is "scale", so nothing matches and the call
    // changes nothing, without an error.
    UIUtils::SetArrayValueByName<fsm::VariableKind::Float>(variables, "speed", floatSpeed);  // no Float "speed"
    EXPECT_EQ(variables.Find("speed")->kind(), fsm::VariableKind::Int);
    EXPECT_EQ(variables.Find("speed")->intValue(), 5);
    EXPECT_FLOAT_EQ(variables.Find("scale")->floatValue(), 1.0f);

    // Here the name and the Int kind do find a variable, but the replacement is a Float. The call
    // throws and leaves the stored 5 as it was.
    EXPECT_THROW(UIUtils::SetArrayValueByName<fsm::VariableKind::Int>(variables, "speed", floatSpeed),
                 engine::TypeMismatchError);
    EXPECT_EQ(variables.Find("speed")->intValue(), 5);
}

}  // namespace
}  // namespace Project
