/*
 * Checks how UI adapts to the shape of the screen. A fit rate computed from width over height
 * drives a canvas scaler and can be offered through a foundation hook, while a fixed-area
 * component stretches its rectangle over the whole screen or the safe area regardless of its
 * parent. Tests set the resolution and safe area first, because the components read them at the
 * moment they wake, are enabled, get a new parent or are told to apply. The results are compared
 * as screen rectangles in pixels.
 */
#include "platform/ui/UiTestSupport.h"

#include "foundation/UIShellHooks.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "ui/CanvasCoordinator.h"
#include "ui/RectFixedArea.h"
#include "ui/RectTransformExtensions.h"

namespace Project {
namespace {

class ScreenFittingTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
    }
    void TearDown() override {
        // One test installs this global hook. Clearing it brings back the default rate of 0 for
        // the next test.
        UIShellHooks::SetScreenSizeFitRate(nullptr);
        uitest::UiTest::TearDown();
    }
    // An overlay canvas over the screen with a smaller panel in its middle.
    ui::RectTransform* Panel() {
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        auto* panel = engine::GameObject::Create("Panel", canvas->transform())->AddComponent<ui::RectTransform>();
        // Much smaller than the screens used, so a child that covers the screen must reach well
        // beyond its parent.
        panel->SetSizeDelta({300, 400});
        return panel;
    }
    // The screen corners of a rectangle under an overlay canvas (pixels are world units).
    static render::Rect Covered(const ui::RectTransform& rect) {
        const render::Rect local = rect.rect();
        // Two opposite corners are enough because nothing here is rotated: their difference is the
        // width and height.
        const glm::vec3 low = rect.transform()->TransformPoint({local.x, local.y, 0});
        const glm::vec3 high = rect.transform()->TransformPoint({local.x + local.width, local.y + local.height, 0});
        return render::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
    }
    static void ExpectArea(const render::Rect& actual, const render::Rect& expected) {
        // The corners pass through anchors and transforms in floating point, so a hundredth of a
        // pixel is allowed.
        EXPECT_NEAR(actual.x, expected.x, 1e-2f);
        EXPECT_NEAR(actual.y, expected.y, 1e-2f);
        EXPECT_NEAR(actual.width, expected.width, 1e-2f);
        EXPECT_NEAR(actual.height, expected.height, 1e-2f);
    }
};

TEST_F(ScreenFittingTest, TheFitRateGoesFromTallPhonesToTablets) {
    // The rate runs from 0 at width / height 0.5625 to 1 at 0.75 and is clamped outside. For 1200
    // x 1920 it is (0.625 - 0.5625) / 0.1875 = 1/3. The 0.45 of 720 x 1600 clamps to 0 and the
    // landscape screen clamps to 1.
    const struct {
        int width, height;
        float rate;
    } cases[] = {{1080, 1920, 0.0f}, {1536, 2048, 1.0f}, {1200, 1920, 1.0f / 3.0f}, {1920, 1080, 1.0f}, {720, 1600, 0.0f}};
    for (const auto& c : cases) {
        engine::Screen::SetResolution(c.width, c.height);
        EXPECT_NEAR(CanvasCoordinator::GetScreenSizeFitRate(), c.rate, 1e-5f) << c.width << "x" << c.height;
    }
    // The presentation reads the same rate through the foundation's hook once it is installed.
    engine::Screen::SetResolution(1200, 1920);
    // This screen's rate is 1/3, so the 0 shows that the hook does not compute anything until it
    // is installed.
    EXPECT_FLOAT_EQ(UIShellHooks::GetScreenSizeFitRate(), 0.0f);
    CanvasCoordinator::InstallFoundationScreenFitRate();
    EXPECT_NEAR(UIShellHooks::GetScreenSizeFitRate(), 1.0f / 3.0f, 1e-5f);
}

TEST_F(ScreenFittingTest, TheCoordinatorSetsItsScalersMatchWhenItWakes) {
    engine::Screen::SetResolution(1536, 2048);
    auto* go = engine::GameObject::Create("Canvas");
    // The coordinator sets the match as it wakes, so the resolution and the scaler have to be
    // there before activation.
    go->SetActive(false);
    auto* scaler = go->AddComponent<ui::CanvasScaler>();
    go->AddComponent<CanvasCoordinator>();
    go->SetActive(true);
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 1.0f);
    // This screen would give a rate of 0, so the 1 below is the value set on waking.
    engine::Screen::SetResolution(1080, 1920);  // later changes are not followed
    engine::Application::RunFrame(0.016f);
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 1.0f);
    engine::GameObject::Create("Bare")->AddComponent<CanvasCoordinator>();  // no scaler: nothing
}

TEST_F(ScreenFittingTest, AFixedAreaCoversTheScreenOrTheSafeAreaWhateverItsParent) {
    engine::Screen::SetResolution(1080, 2340);
    // Leaves 90 pixels free at the bottom and 2340 - 90 - 2100 = 150 at the top, so the safe area
    // differs from the screen in both offset and height.
    engine::Screen::SetSafeArea({0, 90, 1080, 2100});
    ui::RectTransform* panel = Panel();
    auto* go = engine::GameObject::Create("Full", panel->transform());
    go->SetActive(false);
    auto* full = go->AddComponent<ui::RectTransform>();
    auto* fixed = go->AddComponent<Tessel::RectFixedArea>();
    go->SetActive(true);  // applies when enabled
    // The centred panel spans x 390 to 690 and y 970 to 1370, so the child reaches 390 pixels past
    // it on each side and 970 above and below.
    ExpectArea(Covered(*full), {0, 0, 1080, 2340});
    EXPECT_EQ(fixed->appliedArea(), (render::Rect{0, 0, 1080, 2340}));
    EXPECT_EQ(full->anchorMax(), glm::vec2(1.0f));

    fixed->SetMode(Tessel::FixedAreaMode::Area);
    // The mode to apply is passed in explicitly, here the one just set.
    fixed->ApplyArea(fixed->Mode());
    ExpectArea(Covered(*full), {0, 90, 1080, 2100});

    // A new parent applies it again.
    auto* other = engine::GameObject::Create("Other", panel->transform()->parent())->AddComponent<ui::RectTransform>();
    other->SetSizeDelta({10, 10});
    // The safe area changes before the move, so the new height of 2000 can only come from applying
    // again. Without this change, a skipped update could go unnoticed.
    engine::Screen::SetSafeArea({0, 0, 1080, 2000});
    full->transform()->SetParent(other->transform(), false);
    ExpectArea(Covered(*full), {0, 0, 1080, 2000});
}

TEST_F(ScreenFittingTest, OutsidePlayModeAFixedAreaLeavesTheRectangleAlone) {
    engine::Screen::SetResolution(1080, 2340);
    // Turned off before the component is added, so neither adding nor enabling it happens in play
    // mode.
    engine::Application::SetIsPlaying(false);
    ui::RectTransform* panel = Panel();
    auto* go = panel->gameObject();
    go->SetActive(false);
    auto* fixed = go->AddComponent<Tessel::RectFixedArea>();
    go->SetActive(true);  // enabling applies nothing
    fixed->ApplyArea(Tessel::FixedAreaMode::Screen);
    auto* other = engine::GameObject::Create("Other", panel->transform()->parent())->AddComponent<ui::RectTransform>();
    panel->transform()->SetParent(other->transform(), false);  // nor does a new parent
    // The size that Panel() gave and the centred anchors are both untouched.
    EXPECT_EQ(panel->sizeDelta(), glm::vec2(300, 400));
    EXPECT_EQ(panel->anchorMin(), glm::vec2(0.5f));
    EXPECT_EQ(panel->anchorMax(), glm::vec2(0.5f));
    // The applied area is still an empty rectangle, which stands for "nothing applied yet".
    EXPECT_EQ(fixed->appliedArea(), render::Rect{});

    // The same component and the same call now take effect, so the play flag alone held them back.
    engine::Application::SetIsPlaying(true);
    fixed->ApplyArea(Tessel::FixedAreaMode::Screen);
    ExpectArea(Covered(*panel), {0, 0, 1080, 2340});
}

TEST_F(ScreenFittingTest, WithoutAParentRectangleOrACanvasNothingMoves) {
    auto* loose = engine::GameObject::Create("Loose");
    auto* looseRect = loose->AddComponent<ui::RectTransform>();
    loose->AddComponent<Tessel::RectFixedArea>();
    // 100 x 100 is the size of a new rectangle. With no parent rectangle to measure against,
    // enabling the component leaves it.
    EXPECT_EQ(looseRect->sizeDelta(), glm::vec2(100, 100));
    auto* parent = engine::GameObject::Create("NoCanvas")->AddComponent<ui::RectTransform>();
    auto* child = engine::GameObject::Create("Child", parent->transform())->AddComponent<ui::RectTransform>();
    // Calls the helper directly: here a parent rectangle exists, but no canvas above it ties it to
    // the screen.
    Tessel::RectTransformExtensions::FitScreenArea(*child, {0, 0, 1080, 1920});
    EXPECT_EQ(child->anchorMin(), glm::vec2(0.5f));
    EXPECT_EQ(child->sizeDelta(), glm::vec2(100, 100));
    // No UI rectangle of its own: nothing.
    engine::GameObject::Create("Plain", parent->transform())->AddComponent<Tessel::RectFixedArea>();
}

}  // namespace
}  // namespace Project
