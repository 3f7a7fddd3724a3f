/*
 * Runs state machines whose states hold Project.CommonAction and checks what the adaptors named by
 * actionName do with inputs, outputs and events. Each test describes a machine in JSON,
 * instantiates it through the fixture, then drives it with frames, sent events or direct calls on
 * listener components found on scene objects. Results are read from a recording adaptor's static
 * journal, the machine's variables and active state, and its recorder of sent events. Journal and
 * recorder grow until cleared, so SetUp empties the first and tests drain the second before the
 * part they measure.
 */
#include <gtest/gtest.h>

#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/TextLabel.h"
#include "tests/ui/UiShellTestSupport.h"
#include "ui/BuiltInAdaptors.h"
#include "ui/CommonAction.h"

namespace uishelltest {
namespace {

// Notes what it is given; one instance per action.
class RecordingActionAdaptor : public Project::ICommonActionAdaptor {
public:
    // Static because the machine creates the adaptor from its registered name and the tests hold
    // no pointer to it. Returning a reference lets SetUp clear the same vector that the instances
    // append to.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    // Counts constructor runs, which shows whether a second entry into a state reuses the adaptor
    // or makes another one.
    static int& Created() {
        static int created = 0;
        return created;
    }
    RecordingActionAdaptor() { ++Created(); }
    void OnEnter(fsm::Action&, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override {
        // Only the sizes of the outputs and events are noted, so an empty event slot still counts:
        // a list of "a" and {} gives "events 2".
        Journal().push_back("enter " + Describe(in) + " out " + std::to_string(out.size()) + " events " + std::to_string(events.size()));
    }
    void OnUpdate(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents&) override {
        Journal().push_back("update " + Describe(in));
        // Finishing in the first update gives each entry exactly one update line. If the state has
        // a FINISHED transition, the exit line follows in the same frame.
        action.Finish();
    }
    void OnExit(fsm::Action&) override { Journal().push_back("exit"); }
    static void Reflect(engine::TypeBuilder<RecordingActionAdaptor>& b) {
        // The interface is registered under its full type name in addition to the class name.
        // NotAnAdaptor leaves this part out, and that is the difference the failing-entry test
        // relies on.
        b.Name("Test.RecordingActionAdaptor").Interface<Project::ICommonActionAdaptor>(std::string(Project::ICommonActionAdaptor::kTypeFullName));
    }

private:
    static std::string Describe(const InputArgs& in) {
        // Keeps "no inputs given" apart from "an empty list given": the first reads "null", the
        // second "[]".
        if (!in) return "null";
        std::string text;
        // Values are joined by commas without quotes, so the int 1 and the string "c" read
        // "[1,c]". A value that is neither int nor string becomes "?".
        for (const auto& v : *in) text += (text.empty() ? "" : ",") + (v.IsInt() ? std::to_string(v.AsInt()) : v.IsString() ? v.AsString() : "?");
        return "[" + text + "]";
    }
};

// A registered type without the adaptor interface. Its name resolves, so it tests a different
// failure from a name that is not registered.
class NotAnAdaptor {
public:
    static void Reflect(engine::TypeBuilder<NotAnAdaptor>& b) { b.Name("Test.NotAnAdaptor"); }
};

class CommonActionTest : public UiShellTest {
protected:
    void SetUp() override {
        UiShellTest::SetUp();
        engine::TypeRegistry::BuiltIn().Register<RecordingActionAdaptor>();
        engine::TypeRegistry::BuiltIn().Register<NotAnAdaptor>();
        // The journal and the counter are static and outlive each test's fixture, so without this
        // reset a test would also see the entries of those run before it in the same process.
        RecordingActionAdaptor::Journal().clear();
        RecordingActionAdaptor::Created() = 0;
    }
    // Splices the three JSON fragments into a one-object template and returns the machine on the
    // new instance. Instantiating already enters the first state, so its actions have seen their
    // first inputs by the time the caller gets the pointer. References in the variables are paths
    // below the owner, such as "List/Viewport", and need matching objects in `children`.
    fsm::StateMachine* Machine(const std::string& variables, const std::string& states, const std::string& children = "[]") {
        auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Owner", "children": )" + children +
                                                     R"(, "components": [{"type": "fsm.StateMachine", "fields": {"variables": )" + variables +
                                                     R"(, "asset": {"states": )" + states + "}}}]}");
        // The fixture keeps the template alive after this call returns, for as long as the test
        // runs.
        templates_.push_back(tmpl);
        return tmpl->Instantiate()->GetComponent<fsm::StateMachine>();
    }
    // The events the machine sent since the last call, but its own FINISHED.
    static std::vector<std::string> Sent(fsm::StateMachine* m) {
        std::vector<std::string> events;
        // FINISHED is dropped because it comes from actions ending, not from the adaptor slots
        // that the tests compare.
        for (const auto& name : m->recorder().Names(fsm::Recorder::Kind::EventSent))
            if (name != "FINISHED") events.push_back(name);
        // Clearing is what makes the next call start from here. Tests also call this and ignore
        // the result, to discard events sent during setup.
        m->recorder().Clear();
        return events;
    }
    // A 100 x 100 list scrolling vertically over a 100 x 400 content hung from its top, so the
    // content's anchored y runs from 0 (top shown) to 300 (bottom shown); a wheel step moves
    // it by 30. `viewport` is the path of the view rectangle, "List" itself or "List/Viewport".
    static std::string ListJson(const std::string& viewport) {
        // The content path follows the view rectangle: "List" gives "List/Content" and
        // "List/Viewport" gives "List/Viewport/Content". It has to match the nesting built below,
        // because m_Content refers to the content by this path.
        const std::string content = viewport + "/Content";
        const std::string contentJson = R"({"name": "Content", "components": [{"type": "ui.RectTransform", "fields": {
            "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [100, 400]}}],
            "children": [{"name": "Item", "components": [{"type": "ui.RectTransform"}]}]})";
        // With "List" the content is a direct child of the list. Otherwise a Viewport object is
        // wrapped around it, which puts the view rectangle and the scroll component on different
        // objects.
        const std::string inner = viewport == "List" ? contentJson
                                                     : R"({"name": "Viewport", "components": [{"type": "ui.RectTransform"}], "children": [)" +
                                                           contentJson + "]}";
        // Horizontal scrolling is off, so turning vertical scrolling off as well is enough to stop
        // the list altogether, as the gesture test does.
        return R"([{"name": "List", "components": [{"type": "ui.RectTransform"}, {"type": "Project.ScrollRectFixed", "fields": {
            "m_Content": {"ref": ")" + content + R"("}, "m_Viewport": {"ref": ")" + viewport + R"("}, "m_Horizontal": false,
            "m_ScrollSensitivity": 30}}], "children": [)" + inner + "]}]";
    }
    // Both steps are dereferenced unchecked, so this is only for machines built with ListJson
    // children.
    static Project::ScrollRectFixed* ListOf(fsm::StateMachine* m) {
        return m->transform()->Find("List")->gameObject()->GetComponent<Project::ScrollRectFixed>();
    }
    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates_;
};

TEST_F(CommonActionTest, InputsAreReadAtEveryEntryAndUpdateAndTheAdaptorIsMadeOnce) {
    // "Run" mixes a variable and a literal as inputs and has one named and one empty event slot.
    // "Bare" is not entered in this test, so the expected count of one adaptor also shows that its
    // action has not created one.
    fsm::StateMachine* m = Machine(R"([{"name": "n", "kind": "Int", "value": 1}, {"name": "o", "kind": "Int"}])",
                                   R"([{"name": "Run", "actions": [{"class": "Project.CommonAction", "actionName": "Test.RecordingActionAdaptor",
                                        "inputVars": [{"name": "n"}, {"value": "c"}], "outputVars": [{"name": "o"}],
                                        "sendEvents": [{"name": "a"}, {}]}],
                                        "transitions": [{"event": "FINISHED", "to": "Wait"}]},
                                       {"name": "Wait", "transitions": [{"event": "again", "to": "Run"}]},
                                       {"name": "Bare", "actions": [{"class": "Project.CommonAction", "actionName": "Test.RecordingActionAdaptor",
                                        "inputVars": []}]}])");
    m->variables().Find("n")->SetInt(2);  // after the first entry, before its update
    Frames(1);
    // The event is handled at once: the second entry still reads n as 2, although n becomes 3 on
    // the next line. The frame after that then updates with 3.
    m->SendEvent("again");
    m->variables().Find("n")->SetInt(3);
    Frames(1);
    EXPECT_EQ(RecordingActionAdaptor::Journal(),
              std::vector<std::string>({"enter [1,c] out 1 events 2", "update [2,c]", "exit", "enter [2,c] out 1 events 2", "update [3,c]", "exit"}));
    // Two entries, one instance: the action keeps its adaptor when the state is left and entered
    // again.
    EXPECT_EQ(RecordingActionAdaptor::Created(), 1);
}

TEST_F(CommonActionTest, UnsetInputsPassNullAndUnknownClassesFailTheEntry) {
    // inputVars is absent here rather than an empty list, and the adaptor is then handed null.
    // Outputs and events that are absent arrive as empty lists, hence the two zeros.
    fsm::StateMachine* m = Machine("[]", R"([{"name": "Run", "actions": [{"class": "Project.CommonAction", "actionName": "Test.RecordingActionAdaptor"}]},
                                             {"name": "Unknown", "actions": [{"class": "Project.CommonAction", "actionName": "Test.Nowhere"}]},
                                             {"name": "Wrong", "actions": [{"class": "Project.CommonAction", "actionName": "Test.NotAnAdaptor"}]}])");
    Frames(1);
    // Stops the test before the element access below, which would be undefined on an empty
    // journal.
    ASSERT_FALSE(RecordingActionAdaptor::Journal().empty());
    EXPECT_EQ(RecordingActionAdaptor::Journal()[0], "enter null out 0 events 0");
    (void)m;
    // Each class name gets its own machine with the bad action in its first state, so
    // instantiating is enough to enter it. Test.Nowhere is not registered, while Test.NotAnAdaptor
    // is registered but lacks the interface.
    for (const char* state : {"Unknown", "Wrong"}) {
        fsm::StateMachine* bad = Machine("[]", std::string(R"([{"name": ")") + state + R"(", "actions": [{"class": "Project.CommonAction", "actionName": "Test.)" +
                                                   (std::string(state) == "Unknown" ? "Nowhere" : "NotAnAdaptor") + R"("}]}])");
        Frames(1);
        // A failed action stays in the active list, and that is where its failed flag can be read.
        // The size is asserted first because the next line indexes the list.
        ASSERT_EQ(bad->activeActions().size(), 1u);
        EXPECT_TRUE(bad->activeActions()[0]->failed()) << state;
    }
}

TEST_F(CommonActionTest, ErrorDetailNamesTheOwnerItsViewAndTheState) {
    // An action that belongs to no machine has no owner or state to describe, so the detail is
    // empty even though there is an error message.
    Project::CommonAction detached;
    EXPECT_EQ(detached.GetErrorDetailLog(std::runtime_error("x")), "");
    fsm::StateMachine* m = Machine("[]", R"([{"name": "Run", "actions": [{"class": "Project.CommonAction", "actionName": "Test.RecordingActionAdaptor"}]}])");
    Frames(1);
    // The list holds base action pointers, hence the cast. The state has no transitions, so the
    // action is still listed after the frame in which its adaptor finished.
    auto* action = dynamic_cast<Project::CommonAction*>(m->activeActions()[0]);
    ASSERT_NE(action, nullptr);
    // Instantiating appends "(Clone)" to the template name "Owner". The machine sits on the root
    // object, and the owner and the view both read Owner(Clone).
    EXPECT_EQ(action->GetErrorDetailLog(std::runtime_error("boom"), "trace"),
              "<color=red>[Error Message]</color> : boom\n<color=orange>FSM Owner</color> : Owner(Clone) <color=yellow>@ Owner(Clone)</color>\n"
              "<color=orange>State Name</color> : Run\n<color=orange>Action Name</color> : Test.RecordingActionAdaptor\n"
              "<color=red>----------------[Stack Trace]----------------</color>\ntrace\n<color=red>---------------------------------------------</color>");
}

TEST_F(CommonActionTest, BuiltInAdaptorsSetTextsAndTestActivity) {
    // The raw literal holds a\\nb, which JSON decodes to a backslash followed by n. SetTextAction
    // has to turn those two characters into a line break, so the label is expected to hold "a", a
    // newline and "b". The colour comes as a four-number array. For the activity check, the first
    // event slot means active and the second inactive.
    fsm::StateMachine* m = Machine(R"([{"name": "label", "kind": "GameObject", "value": {"ref": "Label"}},
                                       {"name": "inner", "kind": "GameObject", "value": {"ref": "Parent/Inner"}}])",
                                   R"([{"name": "Set", "actions": [
                                         {"class": "Project.CommonAction", "actionName": "Project.SetTextAction", "inputVars": [{"name": "label"}, {"value": "a\\nb"}]},
                                         {"class": "Project.CommonAction", "actionName": "Project.SetColorAction", "inputVars": [{"name": "label"}, {"value": [1, 0, 0, 1]}]},
                                         {"class": "Project.CommonAction", "actionName": "Project.CheckSceneObjectIsActive", "inputVars": [{"name": "inner"}],
                                          "sendEvents": [{"name": "on"}, {"name": "off"}]}]},
                                       {"name": "On"}, {"name": "Off"}], "globalTransitions": [{"event": "off", "to": "Off"}, {"event": "on", "to": "On"}])",
                                   R"([{"name": "Label", "components": [{"type": "ui.RectTransform"}, {"type": "ui.TextLabel"}]},
                                       {"name": "Parent", "active": false, "children": [{"name": "Inner"}]}])");
    Frames(1);
    EXPECT_EQ(m->activeStateName(), "On");  // the object itself is active, its parent is not
    auto* label = m->transform()->Find("Label")->gameObject()->GetComponent<ui::TextLabel>();
    EXPECT_EQ(label->text(), "a\nb");
    EXPECT_EQ(label->color(), glm::vec4(1, 0, 0, 1));
}

TEST_F(CommonActionTest, PointerEventsReachTheRegisteredMachines) {
    // The four event slots are, in order, press, release, long press and tap, and the second input
    // is the long-press time of 0.5 seconds. The action finishes right after registering, so the
    // gestures below reach a machine that has already left "Listen".
    fsm::StateMachine* m = Machine(R"([{"name": "button", "kind": "GameObject", "value": {"ref": "Button"}}, {"name": "hold", "kind": "Float", "value": 0.5}])",
                                   R"([{"name": "Listen", "actions": [{"class": "Project.CommonAction", "actionName": "Project.OnPointerEvent",
                                        "inputVars": [{"name": "button"}, {"name": "hold"}],
                                        "sendEvents": [{"name": "down"}, {"name": "up"}, {"name": "long"}, {"name": "tap"}]}],
                                        "transitions": [{"event": "FINISHED", "to": "Left"}]}, {"name": "Left"}])",
                                   R"([{"name": "Button", "components": [{"type": "ui.RectTransform"}]}])");
    Frames(1);
    EXPECT_EQ(m->activeStateName(), "Left");
    auto* listener = m->transform()->Find("Button")->gameObject()->GetComponent<Project::PointerListener>();
    // The button was described with a RectTransform only, so the listener found here was added by
    // the action.
    ASSERT_NE(listener, nullptr);
    auto sent = [&] { return Sent(m); };
    // Discards what was recorded while the machine started, so that each comparison below covers
    // one gesture.
    sent();
    ui::PointerEventData data;
    listener->OnPointerDown(data);  // a tap: down, up, release
    listener->OnPointerUp(data);
    EXPECT_EQ(sent(), std::vector<std::string>({"down", "up", "tap"}));
    double now = 10.0;
    // A clock under test control makes the hold time exact: pressed at 10.0 and checked at 10.6,
    // it is 0.6 seconds against a limit of 0.5.
    engine::Time::SetRealtimeClock([&] { return now; });
    listener->OnPointerDown(data);  // held past the long-press time: registrations outlive the state
    now += 0.6;
    // The long press is noticed while frames run, not when the pointer goes up, so "long" comes
    // before "up". The tap slot still fires after a long press.
    Frames(2);
    listener->OnPointerUp(data);
    EXPECT_EQ(sent(), std::vector<std::string>({"down", "long", "up", "tap"}));
    listener->OnPointerDown(data);  // a drag: no release slot
    listener->OnBeginDrag(data);
    listener->OnPointerUp(data);
    listener->OnEndDrag(data);
    EXPECT_EQ(sent(), std::vector<std::string>({"down", "up"}));
    // The clock lambda refers to the local `now`, so it must be removed before this function
    // returns and that variable is gone.
    engine::Time::SetRealtimeClock(nullptr);
}

TEST_F(CommonActionTest, ScrollValuesAreReadOnceOrEveryFrameUntilTheStateIsLeft) {
    // The machine starts in "Wait" so that the list can be positioned before the first read. In
    // "Once" the first action passes false for reading each frame and the second leaves that input
    // out; both read once and finish. "Follow" passes true and has no FINISHED transition, so it
    // is left only through the global "leave".
    fsm::StateMachine* m = Machine(R"([{"name": "list", "kind": "GameObject", "value": {"ref": "List"}},
                                       {"name": "once", "kind": "Vector2"}, {"name": "follow", "kind": "Vector2"}, {"name": "text", "kind": "String"}])",
                                   R"([{"name": "Wait", "transitions": [{"event": "read", "to": "Once"}]},
                                       {"name": "Once", "actions": [
                                         {"class": "Project.CommonAction", "actionName": "Project.GetScrollRectValue",
                                          "inputVars": [{"name": "list"}, {"value": false}], "outputVars": [{"name": "once"}]},
                                         {"class": "Project.CommonAction", "actionName": "Project.GetScrollRectValue",
                                          "inputVars": [{"name": "list"}], "outputVars": [{"name": "text"}]}],
                                        "transitions": [{"event": "FINISHED", "to": "Follow"}]},
                                       {"name": "Follow", "actions": [{"class": "Project.CommonAction", "actionName": "Project.GetScrollRectValue",
                                          "inputVars": [{"name": "list"}, {"value": true}], "outputVars": [{"name": "follow"}]}]},
                                       {"name": "Left"}], "globalTransitions": [{"event": "leave", "to": "Left"}])",
                                   ListJson("List/Viewport"));
    Project::ScrollRectFixed* list = ListOf(m);
    // The vertical value is 1 at the top and 0 at the bottom. With 300 units of travel, y = 150
    // gives 1 - 150 / 300 = 0.5.
    list->content()->SetAnchoredPosition({0, 150});  // half way
    m->SendEvent("read");
    Frames(1);
    EXPECT_EQ(m->activeStateName(), "Follow");  // both reads of the first state finished
    EXPECT_EQ(m->variables().Find("once")->vector2Value(), glm::vec2(0, 0.5f));
    EXPECT_EQ(m->variables().Find("text")->stringValue(), "");  // not a 2-vector: left alone

    list->content()->SetAnchoredPosition({0, 300});  // the bottom
    Frames(1);
    // The value moved to 0 without a new entry, which shows the read on each frame. The variable
    // written by "Once" keeps its 0.5, since that action is no longer running.
    EXPECT_EQ(m->variables().Find("follow")->vector2Value(), glm::vec2(0, 0));
    EXPECT_EQ(m->variables().Find("once")->vector2Value(), glm::vec2(0, 0.5f));

    m->SendEvent("leave");
    // The top would read as 1 if the action were still following the list, so the unchanged 0
    // below shows that leaving the state stopped it.
    list->content()->SetAnchoredPosition({0, 0});
    Frames(1);
    EXPECT_EQ(m->variables().Find("follow")->vector2Value(), glm::vec2(0, 0));
}

TEST_F(CommonActionTest, ScrollGesturesOnTheViewportScrollTheListAndReachTheLatestRegistration) {
    // The event slots are, in order, grab, drag, release and wheel. "Again" registers for the same
    // list with three empty slots and a different wheel event, so its events can be told apart
    // from those of the first registration.
    fsm::StateMachine* m = Machine(R"([{"name": "list", "kind": "GameObject", "value": {"ref": "List"}}])",
                                   R"([{"name": "Listen", "actions": [{"class": "Project.CommonAction", "actionName": "Project.OnScrollRectEvent",
                                          "inputVars": [{"name": "list"}],
                                          "sendEvents": [{"name": "grab"}, {"name": "drag"}, {"name": "release"}, {"name": "wheel"}]}],
                                        "transitions": [{"event": "FINISHED", "to": "Idle"}]},
                                       {"name": "Idle"},
                                       {"name": "Again", "actions": [{"class": "Project.CommonAction", "actionName": "Project.OnScrollRectEvent",
                                          "inputVars": [{"name": "list"}], "sendEvents": [{}, {}, {}, {"name": "wheel again"}]}],
                                        "transitions": [{"event": "FINISHED", "to": "Idle"}]}],
                                       "globalTransitions": [{"event": "again", "to": "Again"}])",
                                   ListJson("List/Viewport"));
    Frames(1);
    EXPECT_EQ(m->activeStateName(), "Idle");
    Project::ScrollRectFixed* list = ListOf(m);
    // The listener goes on the view rectangle, here a child of the list, and points back to the
    // list through scrollRect. The list object itself gets none.
    engine::GameObject* viewport = m->transform()->Find("List/Viewport")->gameObject();
    auto* listener = viewport->GetComponent<Project::ScrollRectListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->scrollRect.get(), list);
    EXPECT_EQ(list->gameObject()->GetComponent<Project::ScrollRectListener>(), nullptr);
    Sent(m);

    // The wheel as the event system hands it to the viewport.
    ui::PointerEventData wheel;
    wheel.scrollDelta = {0, -1};
    // Dispatching through the handler interface, rather than calling the listener directly,
    // reaches the scroll handlers on the viewport as real input would.
    const auto turnWheel = [&] { ui::ExecuteEvents::Execute<ui::IScrollHandler>(viewport, [&](ui::IScrollHandler& h) { h.OnScroll(wheel); }); };
    turnWheel();
    // A wheel delta of -1 with a sensitivity of 30 moves the content up from 0 to 30.
    EXPECT_FLOAT_EQ(list->content()->anchoredPosition().y, 30.0f);
    EXPECT_EQ(Sent(m), std::vector<std::string>({"wheel"}));

    ui::PointerEventData pointer;
    listener->OnBeginDrag(pointer);
    // The drag starts at the default position and ends 20 higher, so the content goes from 30 to
    // 50.
    pointer.position = {0, 20};
    listener->OnDrag(pointer);
    listener->OnEndDrag(pointer);
    EXPECT_FLOAT_EQ(list->content()->anchoredPosition().y, 50.0f);
    EXPECT_EQ(Sent(m), std::vector<std::string>({"grab", "drag", "release"}));

    m->SendEvent("again");  // a second registration replaces the first
    Frames(1);
    // Drops the "again" that this test sent itself, along with anything recorded on entry.
    Sent(m);
    turnWheel();
    EXPECT_EQ(Sent(m), std::vector<std::string>({"wheel again"}));
    // The second registration reuses the listener. Two listeners would both handle the wheel,
    // moving the list twice and sending two events.
    EXPECT_EQ(viewport->GetComponents<Project::ScrollRectListener>().size(), 1u);

    list->SetVertical(false);  // scrolling on neither axis: nothing moves, nothing is sent
    const float before = list->content()->anchoredPosition().y;
    turnWheel();
    listener->OnBeginDrag(pointer);
    // Compared with the position read just before, because the second wheel turn has already moved
    // the content on from 50.
    EXPECT_FLOAT_EQ(list->content()->anchoredPosition().y, before);
    EXPECT_FALSE(list->dragging());
    EXPECT_TRUE(Sent(m).empty());
}

TEST_F(CommonActionTest, APointerListenerInsideAListPassesGesturesToItOnce) {
    // The view rectangle is the list itself here, so the scroll listener sits on the list object
    // and the pointer listener on an item inside its content. A gesture on the item has to reach
    // the list and also the list's listener.
    fsm::StateMachine* m = Machine(R"([{"name": "list", "kind": "GameObject", "value": {"ref": "List"}},
                                       {"name": "item", "kind": "GameObject", "value": {"ref": "List/Content/Item"}}])",
                                   R"([{"name": "Listen", "actions": [
                                         {"class": "Project.CommonAction", "actionName": "Project.OnPointerEvent", "inputVars": [{"name": "item"}],
                                          "sendEvents": [{"name": "down"}, {"name": "up"}, {"name": "long"}, {"name": "tap"}]},
                                         {"class": "Project.CommonAction", "actionName": "Project.OnScrollRectEvent", "inputVars": [{"name": "list"}],
                                          "sendEvents": [{"name": "grab"}, {"name": "drag"}, {"name": "release"}, {"name": "wheel"}]}]}])",
                                   ListJson("List"));
    Frames(1);
    Project::ScrollRectFixed* list = ListOf(m);
    auto* listener = m->transform()->Find("List/Content/Item")->gameObject()->GetComponent<Project::PointerListener>();
    ASSERT_NE(listener, nullptr);
    // The pointer listener has the enclosing list in scrollRect although its action was given only
    // the item.
    EXPECT_EQ(listener->scrollRect.get(), list);
    ASSERT_NE(list->gameObject()->GetComponent<Project::ScrollRectListener>(), nullptr);
    Sent(m);

    // A press that turns into a drag: the release slot on each step, no tap on release.
    ui::PointerEventData pointer;
    listener->OnPointerDown(pointer);
    listener->OnBeginDrag(pointer);
    for (float y : {10.0f, 20.0f}) {
        pointer.position = {0, y};
        listener->OnDrag(pointer);
    }
    listener->OnPointerUp(pointer);
    listener->OnEndDrag(pointer);
    // The drag is measured from where it began, so steps at 10 and 20 leave the content at 20, not
    // at 10 + 20 = 30.
    EXPECT_FLOAT_EQ(list->content()->anchoredPosition().y, 20.0f);
    EXPECT_FALSE(list->dragging());
    EXPECT_EQ(Sent(m), std::vector<std::string>({"down", "grab", "up", "drag", "up", "drag", "up", "release"}));

    // One wheel step moves the list by one step, though its listener hears of it too.
    ui::PointerEventData wheel;
    wheel.scrollDelta = {0, -1};
    listener->OnScroll(wheel);
    // 20 from the drag plus one step of 30 gives 50. Scrolling once for each listener would give
    // 80.
    EXPECT_FLOAT_EQ(list->content()->anchoredPosition().y, 50.0f);
    EXPECT_EQ(Sent(m), std::vector<std::string>({"wheel"}));
}

TEST_F(CommonActionTest, ScrollAdaptorsDescribeTheirSlots) {
    using Direction = Project::AdaptorSlot::Direction;
    // Flattens the annotations into strings: group, comment, then one line per slot in declared
    // order, such as "in Bool" followed by its comment. Event slots have no variable type, and the
    // inner test avoids a doubled space for them.
    const auto describe = [](const Project::AdaptorAnnotations& a) {
        std::vector<std::string> slots{std::string(a.group), std::string(a.comment)};
        for (const auto& slot : a.slots)
            slots.push_back(std::string(slot.direction == Direction::Input ? "in " : slot.direction == Direction::Output ? "out " : "event ") +
                            std::string(slot.variableType) + (slot.variableType.empty() ? "" : " ") + std::string(slot.comment));
        return slots;
    };
    // The slot order is part of the contract: it is the order in which inputVars, outputVars and
    // sendEvents are listed in a machine's JSON, so reordering slots would change what existing
    // machines pass.
    EXPECT_EQ(describe(Project::GetScrollRectValue::Annotations()),
              std::vector<std::string>({"專案/UI", "取得ScrollRect數值", "in GameObject ScrollRect物件", "in Bool 是否每偵更新", "out Vector2 數值"}));
    EXPECT_EQ(describe(Project::OnScrollRectEvent::Annotations()),
              std::vector<std::string>({"專案/UI", "傾聽ScrollRect事件", "in GameObject ScrollRect物件", "event 抓取開始事件", "event 抓取事件",
                                        "event 抓取結束事件", "event 滑動事件"}));
}

}  // namespace
}  // namespace uishelltest
