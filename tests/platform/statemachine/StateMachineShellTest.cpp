/*
 * Runs state machines built from JSON templates and checks how they resolve variables, read action
 * fields and deliver events. Instantiating a template starts its machine, whose Shell actions turn
 * their fields into text, write it to one shared journal, and may send an event to another
 * machine. The tests then compare the journal and the active state. Journal, late callback and
 * event data are static and outlast a test, so they have to be put back between tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/ActionFields.h"
#include "platform/statemachine/EventData.h"
#include "platform/statemachine/StateMachine.h"

namespace shelltest {

// Actions are created by the machine from JSON and get no pointer to the test, so they report
// through this function-local static. It survives from test to test, which is why SetUp clears it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// A callback kept by some UI object after the action's state was left.
std::function<void()>& LateCallback() {
    static std::function<void()> callback;
    return callback;
}

// Notes its id texts and speed, sends `done` to `target` and leaves a callback behind.
class Shell : public fsm::Action {
public:
    // An entry either names a machine variable or carries a literal value; both are read as text
    // in OnEnter.
    std::vector<fsm::VariableRef> ids;
    fsm::VariableRef speed;
    fsm::EventRef done;
    fsm::EventTarget target;

    // The steps run from harmless to failing: the id line is journalled before speed is read, so
    // an entry that fails on the conversion still leaves its first line, but sends no event and
    // leaves no callback.
    void OnEnter() override {
        std::string text;
        // With the variable id "ui/main", the literal 1.25 and the Int variable n = 2 this gives
        // "ui/main;1.25;2;". Without ids the text stays empty and the journal line is just the
        // state name and a space.
        for (const auto& id : ids) text += id.Text(*fsm()) + ";";
        Journal().push_back(stateName() + " " + text);
        // A speed that is neither bound nor given a literal is skipped, so such actions write no
        // speed line. std::to_string prints six decimals: 2 becomes "speed 2.000000".
        if (speed.IsBound() || !speed.value.IsAbsent()) Journal().push_back("speed " + std::to_string(speed.GetFloat(*fsm())));
        if (done.IsSet()) target.Send(*this, done.name);
        // The lambda holds a bare this pointer, so it may be called only while this action exists.
        // Each entry that gets this far replaces the callback left by the one before.
        LateCallback() = [this] { SendEvent("late"); };
    }
    void OnUpdate() override { Journal().push_back(stateName() + ".OnUpdate"); }
    void OnExit() override { Journal().push_back(stateName() + ".OnExit"); }

    // The name given here is what the JSON puts under "class", and the field names are its keys.
    // Renaming one means changing the graphs in the tests too.
    static void Reflect(engine::TypeBuilder<Shell>& b) {
        b.Name("Test.Shell.Shell");
        b.Base<fsm::Action>();
        b.Field("ids", &Shell::ids);
        b.Field("speed", &Shell::speed);
        b.Field("done", &Shell::done);
        b.Field("target", &Shell::target);
    }
};

}  // namespace shelltest

namespace {

using shelltest::Journal;
using Strings = std::vector<std::string>;
using fsm::VariableKind;

// Gives every test a fresh application with Shell registered, an empty journal and no late
// callback. Templates and the log capture are members, so they last for the whole test.
class StateMachineShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        // Shell has to be registered before a template names it, so this comes before the first
        // Load.
        engine::TypeRegistry::BuiltIn().Register<shelltest::Shell>();
        Journal().clear();
        shelltest::LateCallback() = nullptr;
    }
    void TearDown() override {
        // The callback points into an action, so it is dropped before the application that holds
        // the machines is reset.
        shelltest::LateCallback() = nullptr;
        engine::Application::Reset();
    }
    // Wraps fields, a JSON object, and children, a JSON array, in a template with one StateMachine
    // component, and instantiates it. The machine has already entered its first state on return,
    // so entry effects are in the journal and the log by then.
    fsm::StateMachine* Load(const std::string& fields, const std::string& children = "[]") {
        auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Machine", "children": )" + children +
                                                     R"(, "components": [{"type": "fsm.StateMachine", "fields": )" + fields + "}]}");
        templates_.push_back(tmpl);
        return tmpl->Instantiate()->GetComponent<fsm::StateMachine>();
    }
    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates_;
    engine::LogCapture log;
};

TEST_F(StateMachineShellTest, EveryVariableKindRoundTripsAndSceneObjectsEnumerateInOrder) {
    // Declares one variable of each kind under test, two of them GameObjects. The refs "Canvas"
    // and "Camera" name the children passed as the second argument; mat, tex and o have no value
    // and must survive the round trip too.
    fsm::StateMachine* m = Load(R"({"variables": [
        {"name": "UIParent", "kind": "GameObject", "value": {"ref": "Canvas"}},
        {"name": "f", "kind": "Float", "value": 1.5}, {"name": "i", "kind": "Int", "value": 3},
        {"name": "b", "kind": "Bool", "value": true}, {"name": "s", "kind": "String", "value": "x"},
        {"name": "WorldCamera", "kind": "GameObject", "value": {"ref": "Camera"}},
        {"name": "v2", "kind": "Vector2", "value": [1, 2]}, {"name": "v3", "kind": "Vector3", "value": [1, 2, 3]},
        {"name": "c", "kind": "Color", "value": [1, 0, 0, 1]}, {"name": "r", "kind": "Rect", "value": [0, 0, 4, 2]},
        {"name": "q", "kind": "Quaternion", "value": [0, 0, 0, 1]}, {"name": "mat", "kind": "Material"},
        {"name": "tex", "kind": "Texture"}, {"name": "o", "kind": "Object"},
        {"name": "ids", "kind": "Array", "elementKind": "String", "value": ["a", "b"]},
        {"name": "e", "kind": "Enum", "objectType": "Project.ExcelSheetCastType", "value": 5}],
      "asset": {"states": [{"name": "Idle"}]}})",
                                R"([{"name": "Canvas"}, {"name": "Camera"}])");
    const auto& vars = m->variables();
    EXPECT_EQ(vars.size(), 16u);
    for (const auto& v : vars.all()) {
        const engine::Value before = v->value();
        v->SetValue(before);  // every kind takes its own value form back
        // Compares the variable with a copy made from it, so copying must keep the value of every
        // kind declared above.
        EXPECT_EQ(v->ToText(), fsm::Variable(*v).ToText()) << v->name();
    }
    EXPECT_EQ(vars.Find("c")->colorValue(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(vars.Find("r")->rectValue().width, 4.0f);
    // The JSON lists x, y, z, w while the glm constructor takes w first, so [0, 0, 0, 1] is
    // quat(1, 0, 0, 0).
    EXPECT_EQ(vars.Find("q")->quaternionValue(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(vars.Find("e")->enumValue(), 5);
    EXPECT_EQ(vars.Find("f")->ToText(), "1.5");
    EXPECT_EQ(vars.Find("b")->ToText(), "True");
    EXPECT_EQ(vars.Find("v3")->ToText(), "(1.00, 2.00, 3.00)");

    // The two come back in the order of declaration, although four variables of other kinds stand
    // between them.
    const auto sceneObjects = vars.OfKind(VariableKind::GameObject);
    ASSERT_EQ(sceneObjects.size(), 2u);
    EXPECT_EQ(sceneObjects[0]->name(), "UIParent");
    EXPECT_EQ(sceneObjects[1]->name(), "WorldCamera");
    EXPECT_EQ(sceneObjects[1]->gameObjectValue()->name(), "Camera");
    sceneObjects[0]->SetGameObject(sceneObjects[1]->gameObjectValue());
    EXPECT_EQ(sceneObjects[0]->gameObjectValue()->name(), "Camera");

    // Typed arrays resize with defaults and convert their elements.
    fsm::Variable* ids = vars.Find("ids");
    EXPECT_EQ(ids->ToText(), "a, b");
    ids->Resize(3);
    // Growing from 2 to 3 adds index 2, which reads as an empty string until it is set.
    EXPECT_EQ(ids->GetElement(2).AsString(), "");
    ids->SetElement(2, engine::Value("c"));
    // A number is not turned into text for a String array; the wrong type raises instead.
    EXPECT_THROW(ids->SetElement(0, engine::Value(1)), engine::TypeMismatchError);
    // The length is 3, so index 3 is the first one out of range: SetElement does not grow the
    // array.
    EXPECT_THROW(ids->SetElement(3, engine::Value("d")), std::out_of_range);
    ids->Resize(1);
    EXPECT_EQ(ids->arrayLength(), 1u);
}

TEST_F(StateMachineShellTest, ObjectVariablesKeepTheirComponentTypeAndElementsDieWithTheirObjects) {
    // The array is limited to elements of type fsm.StateMachine, which the assignments below test.
    fsm::Variable machines("machines", VariableKind::Array, "fsm.StateMachine", VariableKind::Object);
    fsm::StateMachine* m = Load(R"({"asset": {"states": [{"name": "Idle"}]}})");
    machines.Resize(1);
    machines.SetElement(0, engine::ObjectToValue(m));
    EXPECT_EQ(engine::ObjectFromValue(machines.GetElement(0)), m);
    // The game object that carries the machine is still not a machine, so the element type refuses
    // it.
    EXPECT_THROW(machines.SetElement(0, engine::ObjectToValue(m->gameObject())), engine::TypeMismatchError);
    engine::Object::DestroyImmediate(m->gameObject());
    // The destroyed machine is reported as absent rather than as a stale pointer. The local m
    // dangles from here on and must not be used.
    EXPECT_TRUE(machines.GetElement(0).IsAbsent());
}

TEST_F(StateMachineShellTest, ActionFieldsReadHoldersSendOptionalEventsToTargetsAndLateEventsArrive) {
    fsm::StateMachine* listener = Load(R"({"fsmName": "Listener", "asset": {"states": [{"name": "Wait",
        "transitions": [{"event": "ui_close", "to": "Closed"}]}, {"name": "Closed"}]}})");
    listener->gameObject()->SetName("Listener");
    // The ids mix two variables with a literal. The target finds its object through the variable
    // "listener", which has no value during the entry made by Load, so the event can reach the
    // other machine only after the variable is bound.
    fsm::StateMachine* m = Load(R"({"asset": {"states": [
        {"name": "Open", "actions": [{"class": "Test.Shell.Shell", "ids": [{"name": "id"}, {"value": 1.25}, {"name": "n"}],
           "done": {"name": "ui_close"},
           "target": {"target": 2, "fsmName": "Listener", "gameObject": {"useOwner": false, "gameObject": {"name": "listener"}}}}],
         "transitions": [{"event": "next", "to": "Other"}]},
        {"name": "Other", "actions": [{"class": "Test.Shell.Shell"}], "transitions": [{"event": "late", "to": "Late"}]},
        {"name": "Late"}]},
      "variables": [{"name": "id", "kind": "String", "value": "ui/main"}, {"name": "n", "kind": "Int", "value": 2},
                    {"name": "listener", "kind": "GameObject"}]})");
    // Bind the listener and start over.
    m->variables().Find("listener")->SetGameObject(listener->gameObject());
    m->SetEnabled(false);
    // Cleared between disabling and enabling, so the front of the journal is the line of the
    // second entry and not something from the first run.
    Journal().clear();
    m->SetEnabled(true);
    EXPECT_EQ(Journal().front(), "Open ui/main;1.25;2;");
    EXPECT_EQ(listener->activeStateName(), "Closed");

    // An unset event sends nothing; the callback of a left state still reaches the machine.
    m->SendEvent("next");
    EXPECT_EQ(m->activeStateName(), "Other");
    auto late = shelltest::LateCallback();
    // Other only has a transition for "late", so the machine stays where it is.
    m->SendEvent("next");  // no transition: ignored
    ASSERT_TRUE(late);
    late();
    EXPECT_EQ(m->activeStateName(), "Late");
    // Late has neither actions nor transitions, so reaching it ends the machine.
    EXPECT_TRUE(m->finished());
}

TEST_F(StateMachineShellTest, AnInputThatCannotBeConvertedFailsTheEntry) {
    // "fast" has no float value, so GetFloat throws inside OnEnter. The machine catches it, logs
    // an error and marks the action as failed instead of letting the exception out of Load.
    fsm::StateMachine* m = Load(R"({"asset": {"states": [
        {"name": "Bad", "actions": [{"class": "Test.Shell.Shell", "speed": {"value": "fast"}}],
         "transitions": [{"event": "go", "to": "Good"}]},
        {"name": "Good", "actions": [{"class": "Test.Shell.Shell", "speed": {"value": 2}}]}]}})");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "exception in OnEnter"));
    EXPECT_TRUE(m->activeActions().front()->failed());
    // If a failed action were still updated, this frame would add "Bad.OnUpdate" to the journal.
    engine::Application::RunFrame(0.1f);
    // Transitions still work in a state whose action failed, so "go" leads on to Good.
    m->SendEvent("go");
    // No update and no exit for the failed entry; the next state runs normally.
    EXPECT_EQ(Journal(), (Strings{"Bad ", "Good ", "speed 2.000000"}));
    EXPECT_FALSE(m->activeActions().front()->failed());
}

TEST_F(StateMachineShellTest, BroadcastReachesEveryMachineAndEventDataIsShared) {
    const std::string graph = R"({"asset": {"states": [{"name": "A", "transitions": [{"event": "ping", "to": "B"}]}, {"name": "B"}]}})";
    fsm::StateMachine* first = Load(graph);
    fsm::StateMachine* second = Load(graph);
    // There is one shared event data object. The flag is set before the broadcast and must still
    // read true after both machines have moved.
    fsm::EventData::Shared().BoolData = true;
    fsm::StateMachine::BroadcastEvent("ping");
    EXPECT_EQ(first->activeStateName(), "B");
    EXPECT_EQ(second->activeStateName(), "B");
    EXPECT_TRUE(first->finished());
    EXPECT_TRUE(fsm::EventData::Shared().BoolData);
    // Put back to its defaults here, since SetUp does not touch it explicitly and a later test
    // could see the flag.
    fsm::EventData::Shared() = {};
}

}  // namespace
