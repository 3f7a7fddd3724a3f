#include <gtest/gtest.h>

#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/EventSystem.h"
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
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    static int& Created() {
        static int created = 0;
        return created;
    }
    RecordingActionAdaptor() { ++Created(); }
    void OnEnter(fsm::Action&, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override {
        Journal().push_back("enter " + Describe(in) + " out " + std::to_string(out.size()) + " events " + std::to_string(events.size()));
    }
    void OnUpdate(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents&) override {
        Journal().push_back("update " + Describe(in));
        action.Finish();
    }
    void OnExit(fsm::Action&) override { Journal().push_back("exit"); }
    static void Reflect(engine::TypeBuilder<RecordingActionAdaptor>& b) {
        b.Name("Test.RecordingActionAdaptor").Interface<Project::ICommonActionAdaptor>(std::string(Project::ICommonActionAdaptor::kTypeFullName));
    }

private:
    static std::string Describe(const InputArgs& in) {
        if (!in) return "null";
        std::string text;
        for (const auto& v : *in) text += (text.empty() ? "" : ",") + (v.IsInt() ? std::to_string(v.AsInt()) : v.IsString() ? v.AsString() : "?");
        return "[" + text + "]";
    }
};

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
        RecordingActionAdaptor::Journal().clear();
        RecordingActionAdaptor::Created() = 0;
    }
    fsm::StateMachine* Machine(const std::string& variables, const std::string& states, const std::string& children = "[]") {
        auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Owner", "children": )" + children +
                                                     R"(, "components": [{"type": "fsm.StateMachine", "fields": {"variables": )" + variables +
                                                     R"(, "asset": {"states": )" + states + "}}}]}");
        templates_.push_back(tmpl);
        return tmpl->Instantiate()->GetComponent<fsm::StateMachine>();
    }
    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates_;
};

TEST_F(CommonActionTest, InputsAreReadAtEveryEntryAndUpdateAndTheAdaptorIsMadeOnce) {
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
    m->SendEvent("again");
    m->variables().Find("n")->SetInt(3);
    Frames(1);
    EXPECT_EQ(RecordingActionAdaptor::Journal(),
              std::vector<std::string>({"enter [1,c] out 1 events 2", "update [2,c]", "exit", "enter [2,c] out 1 events 2", "update [3,c]", "exit"}));
    EXPECT_EQ(RecordingActionAdaptor::Created(), 1);
}

TEST_F(CommonActionTest, UnsetInputsPassNullAndUnknownClassesFailTheEntry) {
    fsm::StateMachine* m = Machine("[]", R"([{"name": "Run", "actions": [{"class": "Project.CommonAction", "actionName": "Test.RecordingActionAdaptor"}]},
                                             {"name": "Unknown", "actions": [{"class": "Project.CommonAction", "actionName": "Test.Nowhere"}]},
                                             {"name": "Wrong", "actions": [{"class": "Project.CommonAction", "actionName": "Test.NotAnAdaptor"}]}])");
    Frames(1);
    ASSERT_FALSE(RecordingActionAdaptor::Journal().empty());
    EXPECT_EQ(RecordingActionAdaptor::Journal()[0], "enter null out 0 events 0");
    (void)m;
    for (const char* state : {"Unknown", "Wrong"}) {
        fsm::StateMachine* bad = Machine("[]", std::string(R"([{"name": ")") + state + R"(", "actions": [{"class": "Project.CommonAction", "actionName": "Test.)" +
                                                   (std::string(state) == "Unknown" ? "Nowhere" : "NotAnAdaptor") + R"("}]}])");
        Frames(1);
        ASSERT_EQ(bad->activeActions().size(), 1u);
        EXPECT_TRUE(bad->activeActions()[0]->failed()) << state;
    }
}

TEST_F(CommonActionTest, ErrorDetailNamesTheOwnerItsViewAndTheState) {
    Project::CommonAction detached;
    EXPECT_EQ(detached.GetErrorDetailLog(std::runtime_error("x")), "");
    fsm::StateMachine* m = Machine("[]", R"([{"name": "Run", "actions": [{"class": "Project.CommonAction", "actionName": "Test.RecordingActionAdaptor"}]}])");
    Frames(1);
    auto* action = dynamic_cast<Project::CommonAction*>(m->activeActions()[0]);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetErrorDetailLog(std::runtime_error("boom"), "trace"),
              "<color=red>[Error Message]</color> : boom\n<color=orange>FSM Owner</color> : Owner(Clone) <color=yellow>@ Owner(Clone)</color>\n"
              "<color=orange>State Name</color> : Run\n<color=orange>Action Name</color> : Test.RecordingActionAdaptor\n"
              "<color=red>----------------[Stack Trace]----------------</color>\ntrace\n<color=red>---------------------------------------------</color>");
}

TEST_F(CommonActionTest, BuiltInAdaptorsSetTextsAndTestActivity) {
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
    fsm::StateMachine* m = Machine(R"([{"name": "button", "kind": "GameObject", "value": {"ref": "Button"}}, {"name": "hold", "kind": "Float", "value": 0.5}])",
                                   R"([{"name": "Listen", "actions": [{"class": "Project.CommonAction", "actionName": "Project.OnPointerEvent",
                                        "inputVars": [{"name": "button"}, {"name": "hold"}],
                                        "sendEvents": [{"name": "down"}, {"name": "up"}, {"name": "long"}, {"name": "tap"}]}],
                                        "transitions": [{"event": "FINISHED", "to": "Left"}]}, {"name": "Left"}])",
                                   R"([{"name": "Button", "components": [{"type": "ui.RectTransform"}]}])");
    Frames(1);
    EXPECT_EQ(m->activeStateName(), "Left");
    auto* listener = m->transform()->Find("Button")->gameObject()->GetComponent<Project::PointerListener>();
    ASSERT_NE(listener, nullptr);
    using Kind = fsm::Recorder::Kind;
    auto sent = [&] {
        std::vector<std::string> events;
        for (const auto& name : m->recorder().Names(Kind::EventSent))
            if (name != "FINISHED") events.push_back(name);
        m->recorder().Clear();
        return events;
    };
    sent();
    ui::PointerEventData data;
    listener->OnPointerDown(data);  // a tap: down, up, release
    listener->OnPointerUp(data);
    EXPECT_EQ(sent(), std::vector<std::string>({"down", "up", "tap"}));
    double now = 10.0;
    engine::Time::SetRealtimeClock([&] { return now; });
    listener->OnPointerDown(data);  // held past the long-press time: registrations outlive the state
    now += 0.6;
    Frames(2);
    listener->OnPointerUp(data);
    EXPECT_EQ(sent(), std::vector<std::string>({"down", "long", "up", "tap"}));
    listener->OnPointerDown(data);  // a drag: no release slot
    listener->OnBeginDrag(data);
    listener->OnPointerUp(data);
    listener->OnEndDrag(data);
    EXPECT_EQ(sent(), std::vector<std::string>({"down", "up"}));
    engine::Time::SetRealtimeClock(nullptr);
}

}  // namespace
}  // namespace uishelltest
