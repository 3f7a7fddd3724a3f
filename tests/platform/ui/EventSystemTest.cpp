/*
 * Feeds simulated mouse input through whole application frames and checks which objects the event
 * system notifies, and in what order. Mouse state is set first and takes effect when the next
 * frame runs, so a press and a release are put in separate frames. Images under one canvas are the
 * targets, and a recorder on them writes each notification into a log owned by the test. Buttons,
 * toggles and raycasts are then checked through their own results.
 */
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/Application.h"
#include "platform/input/Mouse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace {

using uitest::UiTest;

// Records the notifications of its object in arrival order.
class Recorder : public ui::EventTrigger {
public:
    // Belongs to the test and is used without a null check, so it must be set before the first
    // frame that can deliver an event.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(ui::PointerEventData&) override { log->push_back("down"); }
    void OnPointerUp(ui::PointerEventData&) override { log->push_back("up"); }
    void OnPointerClick(ui::PointerEventData&) override { log->push_back("click"); }
    void OnInitializePotentialDrag(ui::PointerEventData&) override { log->push_back("potential"); }
    void OnBeginDrag(ui::PointerEventData&) override { log->push_back("begin"); }
    // The vertical delta is cut to a whole number to keep the log text exact; tests therefore move
    // by whole pixels.
    void OnDrag(ui::PointerEventData& d) override { log->push_back("drag " + std::to_string(static_cast<int>(d.delta.y))); }
    void OnEndDrag(ui::PointerEventData&) override { log->push_back("end"); }
    void OnScroll(ui::PointerEventData& d) override { log->push_back("scroll " + std::to_string(static_cast<int>(d.scrollDelta.y))); }
};

class EventSystemTest : public UiTest {
protected:
    // The mouse is shared static state and is reset before anything reads it. The closing frame
    // runs with the event system, canvas and raycaster in place, so tests start their input on a
    // scene that has already been through one frame.
    void SetUp() override {
        UiTest::SetUp();
        input::Mouse::Reset();
        engine::GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
        canvasRect = MakeRect("Canvas");
        canvasRect->gameObject()->AddComponent<ui::Canvas>();
        canvasRect->gameObject()->AddComponent<ui::GraphicRaycaster>();
        engine::Application::RunFrame(0.016f);
    }
    void TearDown() override {
        input::Mouse::Reset();
        UiTest::TearDown();
    }
    // A 200 x 200 image at the screen's centre (540, 960).
    ui::Image* MakeImage(const char* name) {
        ui::RectTransform* rect = MakeRect(name, canvasRect->transform());
        rect->SetSizeDelta({200.0f, 200.0f});
        return rect->gameObject()->AddComponent<ui::Image>();
    }
    static void Frame() { engine::Application::RunFrame(0.016f); }
    // Runs a frame for each move, so two calls give two separate pointer steps and not one
    // combined delta.
    static void MoveTo(float x, float y) {
        input::Mouse::SetPosition({x, y});
        Frame();
    }
    ui::RectTransform* canvasRect = nullptr;
};

TEST_F(EventSystemTest, DragSequenceRaisesItsEventsInOrderWithPointerUpBeforeEndDrag) {
    std::vector<std::string> log;
    ui::Image* image = MakeImage("Target");
    image->gameObject()->AddComponent<Recorder>()->log = &log;
    input::Mouse::SetPosition({540.0f, 960.0f});
    input::Mouse::PressButton(0);
    Frame();
    MoveTo(540.0f, 965.0f);  // under the drag threshold
    MoveTo(540.0f, 980.0f);
    MoveTo(540.0f, 990.0f);
    input::Mouse::ReleaseButton(0);
    Frame();
    // The 5 pixel step starts no drag. The next one does, and reports 980 - 965 = 15, the movement
    // since the last frame and not the 20 since the press. A click still arrives because the same
    // object takes both the press and the drag.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "potential", "begin", "drag 15", "drag 10", "up", "click", "end"}));
}

TEST_F(EventSystemTest, TapClicksAndScrollReachesTheHandlerAbove) {
    std::vector<std::string> log;
    ui::Image* parent = MakeImage("Parent");
    parent->gameObject()->AddComponent<Recorder>()->log = &log;
    ui::RectTransform* child = MakeRect("Child", parent->transform());
    child->SetSizeDelta({50.0f, 50.0f});
    // The child's image is the topmost hit but has no handler of its own, so the events climb to
    // the recorder on the parent.
    child->gameObject()->AddComponent<ui::Image>();
    input::Mouse::SetPosition({540.0f, 960.0f});
    input::Mouse::PressButton(0);
    Frame();
    input::Mouse::ReleaseButton(0);
    // Release and wheel share one frame, and the click is delivered before the scroll.
    input::Mouse::Scroll({0.0f, -3.0f});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "potential", "up", "click", "scroll -3"}));
}

TEST_F(EventSystemTest, DragStartedOnAListTakesThePressFromTheButtonInside) {
    std::vector<std::string> log;
    ui::Image* list = MakeImage("List");
    list->gameObject()->AddComponent<Recorder>()->log = &log;
    ui::RectTransform* buttonRect = MakeRect("Button", list->transform());
    buttonRect->gameObject()->AddComponent<ui::Image>();
    auto* button = buttonRect->gameObject()->AddComponent<ui::Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    input::Mouse::SetPosition({540.0f, 960.0f});
    input::Mouse::PressButton(0);
    Frame();
    // The press alone selects the button, before any release.
    EXPECT_EQ(ui::EventSystem::current()->currentSelectedGameObject(), buttonRect->gameObject());
    MoveTo(540.0f, 1000.0f);
    input::Mouse::ReleaseButton(0);
    Frame();
    EXPECT_EQ(clicks, 0);
    // There is no "down" or "up" because the button, not the list, took the press. Once the drag
    // begins on the list, the button loses that press, and the release over it no longer counts as
    // a click.
    EXPECT_EQ(log, (std::vector<std::string>{"potential", "begin", "drag 40", "end"}));

    // A tap on the button clicks it.
    input::Mouse::PressButton(0);
    // The pointer has stayed at (540, 1000) since the drag, so this tap lands 40 pixels above the
    // button's centre.
    Frame();
    input::Mouse::ReleaseButton(0);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ClicksSwitchTogglesOfAGroupThatKeepsOneOn) {
    auto* group = canvasRect->gameObject()->AddComponent<ui::ToggleGroup>();
    std::vector<std::string> changes;
    auto makeToggle = [&](const char* name, float x, bool on) {
        ui::Image* image = MakeImage(name);
        image->rectTransform()->SetAnchoredPosition({x, 0.0f});
        auto* toggle = image->gameObject()->AddComponent<ui::Toggle>();
        // The state is set silently and the listener is added last, so the setup leaves the list
        // of changes empty.
        toggle->SetIsOnWithoutNotify(on);
        toggle->SetGroup(group);
        // The name is captured by value because the listener outlives this call; the list is
        // captured by reference and outlives the taps.
        toggle->onValueChanged().AddListener([&changes, name](bool value) { changes.push_back(std::string(name) + (value ? " on" : " off")); });
        return toggle;
    };
    ui::Toggle* left = makeToggle("Left", -300.0f, true);
    ui::Toggle* right = makeToggle("Right", 300.0f, false);
    auto tap = [](float x) {
        input::Mouse::SetPosition({x, 960.0f});
        input::Mouse::PressButton(0);
        Frame();
        input::Mouse::ReleaseButton(0);
        Frame();
    };
    // The toggles are centred at 540 - 300 = 240 and 540 + 300 = 840 and reach 100 to each side,
    // so x = 540 hits neither.
    tap(840.0f);
    EXPECT_TRUE(right->isOn());
    EXPECT_FALSE(left->isOn());
    // The group switches the others off before the clicked one reports.
    EXPECT_EQ(changes, (std::vector<std::string>{"Left off", "Right on"}));
    // The last one on stays on; a tap beside both changes nothing.
    tap(840.0f);
    tap(540.0f);
    EXPECT_TRUE(right->isOn());
    EXPECT_EQ(changes.size(), 2u);
    group->SetAllowSwitchOff(true);
    // With switching off allowed, the same tap that did nothing before now leaves the group with
    // no toggle on.
    tap(840.0f);
    EXPECT_FALSE(right->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(EventSystemTest, HigherCanvasOrderAndLaterSiblingsAreHitFirst) {
    ui::Image* below = MakeImage("Below");
    ui::Image* above = MakeImage("Above");
    auto hits = ui::EventSystem::current()->RaycastAll({540.0f, 960.0f});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].graphic, above);

    // Both images share a place, so a sorting order of 5 is what lifts the earlier sibling over
    // the later one. The nested canvas gets no raycaster of its own here, and its image is still
    // expected among the hits.
    auto* nested = below->gameObject()->AddComponent<ui::Canvas>();
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(5);
    hits = ui::EventSystem::current()->RaycastAll({540.0f, 960.0f});
    EXPECT_EQ(hits[0].graphic, below);
    // The images cover 440 to 640 by 860 to 1060, far from this point.
    EXPECT_TRUE(ui::EventSystem::current()->RaycastAll({10.0f, 10.0f}).empty());
}

}  // namespace
