/*
 * Drives a scroll view through drags, wheel events, scrollbars and frames, and checks where its
 * content ends up. Input handlers move the content or set a velocity, and the following frame does
 * the coasting, the spring back from the edges, the scrollbar updates and the change reports.
 * Several tests therefore run a frame before measuring, to let the view settle. The motion
 * advances by 0.15 s per frame even though the frames are shorter, and the expected values are
 * computed with that step.
 */
#include "platform/ui/UiTestSupport.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Scrollbar.h"
#include "ui/ScrollRectFixed.h"

namespace Project {
namespace {

// A 100 x 100 view at screen (500, 500) over a 100 x 400 content hung from its top: the
// content's anchored y runs from 0 (top shown) to 300 (bottom shown).
class ScrollRectFixedTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        engine::Application::SetIsPlaying(true);
        view = MakeRect("View");
        view->SetSizeDelta({100, 100});
        view->transform()->SetLocalPosition({500, 500, 0});
        // The view stays inactive until the content is assigned, so the scroller is first enabled
        // with everything it needs.
        view->gameObject()->SetActive(false);
        content = MakeRect("Content", view->transform());
        // Anchors and pivot at the top make y = 0 mean aligned tops, and the hidden length 400 -
        // 100 = 300 becomes the other end.
        content->SetAnchorMin({0.5f, 1.0f});
        content->SetAnchorMax({0.5f, 1.0f});
        content->SetPivot({0.5f, 1.0f});
        content->SetSizeDelta({100, 400});
        scroll = view->gameObject()->AddComponent<ScrollRectFixed>();
        scroll->SetContent(content);
        view->gameObject()->SetActive(true);
    }
    void TearDown() override {
        // One test turns play mode off, and the flag would otherwise stay off after it.
        engine::Application::SetIsPlaying(true);
        uitest::UiTest::TearDown();
    }
    // Shorter than the 0.15 s step of the motion, which is why the expected values do not contain
    // 1/60.
    static void Frame() { engine::Application::RunFrame(1.0f / 60.0f); }
    float Y() const { return content->anchoredPosition().y; }
    // Begins a drag and moves it once but does not end it. The caller calls OnEndDrag, or
    // continues by moving the shared pointer, which keeps its last position.
    void Drag(float fromY, float toY) {
        pointer.position = {500, fromY};
        scroll->OnBeginDrag(pointer);
        pointer.position = {500, toY};
        scroll->OnDrag(pointer);
    }

    ui::RectTransform* view = nullptr;
    ui::RectTransform* content = nullptr;
    ScrollRectFixed* scroll = nullptr;
    ui::PointerEventData pointer;
};

TEST_F(ScrollRectFixedTest, NaNPositionsAndWrongAxesAreRefused) {
    content->SetAnchoredPosition({0, 100});
    // One NaN component refuses the whole vector, so the valid y of 10 is not applied either.
    scroll->SetContentAnchoredPosition({std::numeric_limits<float>::quiet_NaN(), 10});
    EXPECT_EQ(content->anchoredPosition(), glm::vec2(0, 100));
    // Axis 0 is horizontal and 1 is vertical; anything past that throws instead of being ignored.
    EXPECT_THROW(scroll->ForceSetLayoutScrollValue(0.5f, 2), std::out_of_range);
    scroll->ForceSetLayoutScrollValue(0.0f, 1);  // the bottom
    EXPECT_FLOAT_EQ(Y(), 300.0f);
}

TEST_F(ScrollRectFixedTest, CoastingAdvancesPerFrameByTheFloorStep) {
    content->SetAnchoredPosition({0, 100});
    Frame();
    scroll->SetVelocity({0, 100});
    Frame();
    // The velocity decays before it moves the content: 100 * 0.135^0.15 is about 74.05, and 0.15 s
    // of that moves y from 100 to about 111.1.
    const float v = 100.0f * std::pow(0.135f, 0.15f);
    EXPECT_NEAR(scroll->velocity().y, v, 1e-3f);
    EXPECT_NEAR(Y(), 100.0f + v * 0.15f, 1e-3f);

    // After a drag the coasting velocity is the last frame's displacement over 0.15 s.
    Drag(500, 500);
    Frame();
    const float before = Y();
    pointer.position = {500, 512};
    scroll->OnDrag(pointer);
    Frame();
    EXPECT_NEAR(Y() - before, 12.0f, 1e-3f);
    // 12 / 0.15 gives 80. The content moved by exactly 12, so this velocity is measured during the
    // drag but not added to the position.
    EXPECT_NEAR(scroll->velocity().y, 12.0f / 0.15f, 1e-2f);
    scroll->OnEndDrag(pointer);
    EXPECT_FALSE(scroll->dragging());
}

TEST_F(ScrollRectFixedTest, TheWheelTurnsToTheEnabledAxis) {
    content->SetAnchoredPosition({0, 100});
    scroll->SetHorizontal(false);
    pointer.scrollDelta = {5, 1};  // horizontal larger: it scrolls the vertical view
    scroll->OnScroll(pointer);
    // The larger component, 5, replaces the 1 and keeps its sign, so y rises to 105. Wheel y is
    // negated instead, and the next event lowers it by 2 to 103.
    EXPECT_FLOAT_EQ(Y(), 105.0f);
    pointer.scrollDelta = {0, 2};
    scroll->OnScroll(pointer);
    EXPECT_FLOAT_EQ(Y(), 103.0f);

    // A wide content in a horizontal-only view: wheel y moves it with the opposite sign.
    content->SetSizeDelta({400, 100});
    content->SetAnchoredPosition({0, 0});
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);
    pointer.scrollDelta = {0, 3};
    scroll->OnScroll(pointer);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -3.0f);
}

TEST_F(ScrollRectFixedTest, NormalizedPositionsMapTheHiddenLength) {
    content->SetAnchoredPosition({0, 150});
    // 150 of the 300 hidden units lie above the view, which is halfway. 1 is the top and 0 the
    // bottom.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
    scroll->SetVerticalNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(Y(), 0.0f);

    // A move of 0.01 or less changes nothing and keeps the velocity.
    scroll->SetVelocity({0, 50});
    // This asks for y = 0.005, under the 0.01 threshold, so the call returns without touching
    // position or velocity.
    scroll->SetVerticalNormalizedPosition(1.0f - 0.005f / 300.0f);
    EXPECT_FLOAT_EQ(Y(), 0.0f);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 50.0f);

    // 1.5 goes past the top; the elastic view springs back after frames.
    scroll->SetVelocity({0, 0});
    scroll->SetVerticalNormalizedPosition(1.5f);
    // (1 - 1.5) * 300 = -150: the setter does not clamp.
    EXPECT_FLOAT_EQ(Y(), -150.0f);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(Y(), 0.0f, 1e-3f);

    // Content smaller than the view: 0 or 1, and a full-size bar at rest.
    auto* bar = engine::GameObject::Create("Bar")->AddComponent<ui::Scrollbar>();
    scroll->SetVerticalScrollbar(bar);
    content->SetSizeDelta({100, 40});
    content->SetAnchoredPosition({0, 0});
    Frame();
    // With 40 units of content in a view of 100 nothing is hidden, so there is no fraction to
    // report, just one end or the other.
    const float n = scroll->verticalNormalizedPosition();
    EXPECT_TRUE(n == 0.0f || n == 1.0f);
    EXPECT_FLOAT_EQ(bar->size(), 1.0f);
    EXPECT_TRUE(bar->gameObject()->activeSelf());  // permanent: shown while the axis is enabled
}

TEST_F(ScrollRectFixedTest, EdgesHoldClampedContentAndStretchElasticContent) {
    scroll->SetMovementType(ScrollRectFixed::MovementType::Clamped);
    Drag(500, 460);  // pulls the content down past its top
    EXPECT_FLOAT_EQ(Y(), 0.0f);
    // Ends the first drag so that the elastic one starts from a new reference point.
    scroll->OnEndDrag(pointer);

    scroll->SetMovementType(ScrollRectFixed::MovementType::Elastic);
    Drag(500, 460);
    // The pull passes the edge by 40 in a view 100 high. The content follows by the damped
    // distance, not the full 40.
    EXPECT_NEAR(Y(), -ScrollRectFixed::RubberDelta(40.0f, 100.0f), 1e-3f);
    scroll->OnEndDrag(pointer);
    Frame();
    const float afterOne = Y();
    EXPECT_GT(afterOne, -ScrollRectFixed::RubberDelta(40.0f, 100.0f));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(Y(), 0.0f, 1e-3f);

    // The damping is symmetric in sign, and even a pull of a million units stays below the view's
    // length.
    EXPECT_FLOAT_EQ(ScrollRectFixed::RubberDelta(-10.0f, 100.0f), -ScrollRectFixed::RubberDelta(10.0f, 100.0f));
    EXPECT_LT(ScrollRectFixed::RubberDelta(1e6f, 100.0f), 100.0f);
}

TEST_F(ScrollRectFixedTest, AWheelEventSlowsTheSpringBackThreefold) {
    // One step of the critically damped spring with smoothing time 0.1 and then 0.3.
    auto step = [](float smoothTime) {
        // For 0.1: w = 20, x = 3, e is about 0.068, so -50 goes to -200 * 0.068, about -13.6. For
        // 0.3: w is about 6.67, x = 1, e is about 0.368, and the result is about -36.8, much less
        // of the way back.
        const float w = 2.0f / smoothTime, x = w * 0.15f;
        const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        const float c = -50.0f, t = w * c * 0.15f;
        return (c + t) * e;  // from -50 towards 0
    };
    content->SetAnchoredPosition({0, -50});
    Frame();
    EXPECT_NEAR(Y(), step(0.1f), 1e-3f);
    content->SetAnchoredPosition({0, -50});
    // The first spring step leaves a velocity behind, while the formula above assumes a start from
    // rest.
    scroll->SetVelocity({0, 0});
    // Just enough for the event to count as scrolling. The position is set again after it, so the
    // two runs differ only in smoothing time.
    pointer.scrollDelta = {0, 0.0001f};
    scroll->OnScroll(pointer);
    content->SetAnchoredPosition({0, -50});
    Frame();
    EXPECT_NEAR(Y(), step(0.3f), 1e-3f);
}

TEST_F(ScrollRectFixedTest, TheViewRectangleIsKeptOnceUsedAndTheEditorNeedsBothAxes) {
    // This first read fixes the view rectangle. A viewport set afterwards changes viewport() but
    // not the rectangle used for scrolling.
    EXPECT_EQ(scroll->scrollViewRect(), view);
    ui::RectTransform* other = MakeRect("Other");
    scroll->SetViewport(other);
    EXPECT_EQ(scroll->scrollViewRect(), view);
    EXPECT_EQ(scroll->viewport(), other);

    // Content of 10 x 10 fits the view on both axes, so the true answers below come from leaving
    // play mode and not from the size.
    content->SetSizeDelta({10, 10});
    Frame();
    EXPECT_FALSE(scroll->hScrollingNeeded());
    engine::Application::SetIsPlaying(false);
    EXPECT_TRUE(scroll->hScrollingNeeded());
    EXPECT_TRUE(scroll->vScrollingNeeded());
}

TEST_F(ScrollRectFixedTest, MovesAreReportedOnceAndScrollbarsDriveThePosition) {
    int raised = 0;
    // Lies outside the 0 to 1 range of positions inside the bounds, so a listener that was never
    // called would be noticed.
    glm::vec2 last{-1.0f};
    scroll->onValueChanged().AddListener([&](glm::vec2 p) {
        ++raised;
        last = p;
    });
    // The first frame may report the starting position, so the count is taken after it.
    Frame();
    const int settled = raised;
    Frame();
    EXPECT_EQ(raised, settled);  // nothing moved
    content->SetAnchoredPosition({0, 150});
    Frame();
    EXPECT_EQ(raised, settled + 1);
    EXPECT_FLOAT_EQ(last.y, 0.5f);

    auto* bar = engine::GameObject::Create("Bar")->AddComponent<ui::Scrollbar>();
    scroll->SetVerticalScrollbar(bar);
    bar->SetValue(0.25f);
    // (1 - 0.25) * 300 = 225, and it is applied as the bar changes, without waiting for a frame.
    EXPECT_FLOAT_EQ(Y(), 225.0f);
    bar->SetValue(0.0f);
    EXPECT_FLOAT_EQ(Y(), 300.0f);
    scroll->SetVerticalScrollbar(nullptr);  // the listener leaves the old bar
    // Were the bar still connected, a value of 1 would send the content to the top, y = 0.
    bar->SetValue(1.0f);
    EXPECT_FLOAT_EQ(Y(), 300.0f);
}

}  // namespace
}  // namespace Project
