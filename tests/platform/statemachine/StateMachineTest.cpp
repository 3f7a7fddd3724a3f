/*
 * Checks the running of a state machine: the order of action hooks, when events take effect,
 * stopping and restarting, copies, and the errors for broken graphs. Graphs are written as JSON
 * and loaded through object templates; each Note action reports its hooks to a shared journal and
 * can finish, send an event or store a count as its fields say. Frames or events then move the
 * machine, and the tests compare the journal, the active state and the recorder. Note must be
 * registered before a graph that names it is loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/statemachine/VariableRef.h"

namespace fsmtest {

// One static list takes the entries of all machines in call order, so hooks of different actions
// can be compared as a single sequence. SetUp empties it, because it outlives the tests.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Notes its hooks as "label.Hook"; finishes, sends an event or writes a variable as told.
class Note : public fsm::Action {
public:
    std::string label;
    bool finishOnEnter = false;
    // Updates are counted from 1, so the default of -1 never matches and the action does not
    // finish by updating.
    int finishAfterUpdates = -1;
    // Empty means that no event is sent.
    std::string sendOnEnter;
    fsm::VariableRef store;  // receives the number of updates

    void OnEnter() override {
        // The count belongs to one stay in a state, so a second entry begins at zero again.
        updates_ = 0;
        Journal().push_back(label + ".OnEnter");
        // The machine holds the event back until this hook returns, so the Finish below still runs
        // in the same entry.
        if (!sendOnEnter.empty()) fsm()->SendEvent(sendOnEnter);
        if (finishOnEnter) Finish();
    }
    // Counts first and then stores and compares, so the first update stores 1. With
    // finishAfterUpdates = 2 the second update stores 2 and then finishes, which leaves the final
    // count in the variable.
    void OnUpdate() override {
        ++updates_;
        Journal().push_back(label + ".OnUpdate");
        store.Set(*fsm(), engine::Value(updates_));
        if (updates_ == finishAfterUpdates) Finish();
    }
    void OnExit() override { Journal().push_back(label + ".OnExit"); }

    // These strings are the class name and keys used in the JSON graphs. A key without a field
    // here makes loading fail, as the case with "speed" in BrokenGraphsNameTheirProblem shows.
    static void Reflect(engine::TypeBuilder<Note>& b) {
        b.Name("Test.Fsm.Note");
        b.Base<fsm::Action>();
        b.Field("label", &Note::label);
        b.Field("finishOnEnter", &Note::finishOnEnter);
        b.Field("finishAfterUpdates", &Note::finishAfterUpdates);
        b.Field("sendOnEnter", &Note::sendOnEnter);
        b.Field("store", &Note::store);
    }

private:
    int updates_ = 0;
};

}  // namespace fsmtest

namespace {

using fsmtest::Journal;
using Strings = std::vector<std::string>;

// Starts and ends each test with a reset application, so that machines from one test get no frames
// or broadcasts in the next.
class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::TypeRegistry::BuiltIn().Register<fsmtest::Note>();
        Journal().clear();
    }
    void TearDown() override { engine::Application::Reset(); }

    // An object with a machine made from a template (so the document is checked as assets are).
    fsm::StateMachine* Load(const std::string& fields, const std::string& children = "[]") {
        // The texts are joined into one document, so both arguments must be complete JSON: an
        // object for fields, an array for children. A broken graph raises FormatError out of this
        // function.
        auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Machine", "children": )" + children +
                                                     R"(, "components": [{"type": "fsm.StateMachine", "fields": )" + fields + "}]}");
        // Kept so that a test can instantiate the same template again through templates_.back().
        templates_.push_back(tmpl);
        return tmpl->Instantiate()->GetComponent<fsm::StateMachine>();
    }
    static void Frame() { engine::Application::RunFrame(1.0f / 60.0f); }

    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates_;
    engine::LogCapture log;
};

// Idle is left by FINISHED once both its actions are done: b finishes on entry, a on its second
// update. In Walk, w never finishes, so only "stop" or the global "battle_end" leads out of it by
// event. Done has no transitions of its own and its action finishes at once, so entering it ends
// the machine.
constexpr const char* kPatrol = R"({"fsmName": "Patrol",
  "variables": [{"name": "updates", "kind": "Int"}, {"name": "speed", "kind": "Float", "value": 2.5}],
  "asset": {"startState": "Idle", "states": [
    {"name": "Idle", "actions": [{"class": "Test.Fsm.Note", "label": "a", "finishAfterUpdates": 2, "store": {"name": "updates"}},
                                 {"class": "Test.Fsm.Note", "label": "b", "finishOnEnter": true}],
     "transitions": [{"event": "FINISHED", "to": "Walk"}, {"event": "stop", "to": "Done"}]},
    {"name": "Walk", "actions": [{"class": "Test.Fsm.Note", "label": "w"}], "transitions": [{"event": "stop", "to": "Done"}]},
    {"name": "Done", "actions": [{"class": "Test.Fsm.Note", "label": "d", "finishOnEnter": true}]}],
   "globalTransitions": [{"event": "battle_end", "to": "Done"}]}})";

TEST_F(StateMachineTest, ActionsRunInOrderAndFinishedMovesOn) {
    fsm::StateMachine* machine = Load(kPatrol);
    EXPECT_EQ(machine->activeStateName(), "Idle");
    EXPECT_EQ(Journal(), (Strings{"a.OnEnter", "b.OnEnter"}));
    Frame();
    // After one frame a has made one update and stored 1 through its "updates" reference.
    EXPECT_EQ(machine->variables().Find("updates", fsm::VariableKind::Int)->intValue(), 1);
    Frame();  // a finishes: every action has, so FINISHED leaves the state
    EXPECT_EQ(machine->activeStateName(), "Walk");
    // b finished on entry, so it gets no updates, yet it still exits with its state. Exits run in
    // action order, and w is entered in the same frame without an update of its own.
    EXPECT_EQ(Journal(), (Strings{"a.OnEnter", "b.OnEnter", "a.OnUpdate", "a.OnUpdate", "a.OnExit", "b.OnExit", "w.OnEnter"}));
    // The recorder lists the start state as an entry too, not just states reached by a transition.
    EXPECT_EQ(machine->recorder().Names(fsm::Recorder::Kind::StateEntered), (Strings{"Idle", "Walk"}));
    EXPECT_FALSE(machine->finished());

    // A global transition leaves any state; a final state whose actions are done ends the machine.
    machine->SendEvent("battle_end");
    EXPECT_EQ(machine->activeStateName(), "Done");
    EXPECT_TRUE(machine->finished());
    EXPECT_TRUE(machine->recorder().WasSent("battle_end"));
    machine->SendEvent("unknown");  // ignored, but recorded
    EXPECT_EQ(machine->activeStateName(), "Done");
    EXPECT_TRUE(machine->recorder().WasSent("unknown"));
}

TEST_F(StateMachineTest, EventsFromActionsWaitForTheHookAndSkipLaterActions) {
    // s1 sends "go" from its OnEnter and s2 comes after it in the same state. In Next, n sends an
    // event that has no transition, to show that only an event that really moves the machine cuts
    // the remaining actions off.
    fsm::StateMachine* machine = Load(R"({"asset": {"states": [
      {"name": "Start", "actions": [{"class": "Test.Fsm.Note", "label": "s1", "sendOnEnter": "go"},
                                    {"class": "Test.Fsm.Note", "label": "s2"}],
       "transitions": [{"event": "go", "to": "Next"}]},
      {"name": "Next", "actions": [{"class": "Test.Fsm.Note", "label": "n", "sendOnEnter": "nothing here"},
                                   {"class": "Test.Fsm.Note", "label": "n2"}]}]}})");
    EXPECT_EQ(machine->activeStateName(), "Next");
    // s2 never started, so it does not exit; an event without a transition does not stop n2.
    EXPECT_EQ(Journal(), (Strings{"s1.OnEnter", "s1.OnExit", "n.OnEnter", "n2.OnEnter"}));
}

TEST_F(StateMachineTest, DisablingLeavesTheStateAndEnablingStartsOverWithTheVariablesKept) {
    fsm::StateMachine* machine = Load(kPatrol);
    Frame();
    Frame();
    // Two frames take Idle through a's second update, so the machine is in Walk when it is
    // disabled.
    ASSERT_EQ(machine->activeStateName(), "Walk");
    fsm::Variable* speed = machine->variables().Find("speed", fsm::VariableKind::Float);
    ASSERT_NE(speed, nullptr);
    EXPECT_FLOAT_EQ(speed->floatValue(), 2.5f);
    speed->SetFloat(4.0f);
    // Cleared here so that the journal shows the effect of disabling alone.
    Journal().clear();
    machine->SetEnabled(false);
    EXPECT_FALSE(machine->isRunning());
    // Walk does have a transition for "stop", so the lack of any move comes from the machine being
    // stopped.
    machine->SendEvent("stop");  // a stopped machine ignores events
    EXPECT_EQ(Journal(), (Strings{"w.OnExit"}));
    machine->SetEnabled(true);
    // The restart goes to the start state and not back to Walk.
    EXPECT_EQ(machine->activeStateName(), "Idle");
    // The variable keeps the 4 set before the stop instead of the 2.5 from the template, and the
    // pointer found earlier still refers to it.
    EXPECT_FLOAT_EQ(speed->floatValue(), 4.0f);

    // Broadcasts reach enabled machines on active objects only.
    fsm::StateMachine* other = Load(kPatrol);
    // Has to come before the broadcast, since it is what shuts this machine out.
    other->gameObject()->SetActive(false);
    fsm::StateMachine::BroadcastEvent("stop");
    EXPECT_EQ(machine->activeStateName(), "Done");
    other->gameObject()->SetActive(true);
    // The missed broadcast is not kept for later: on activation the machine starts in Idle and
    // does not go on to Done.
    EXPECT_EQ(other->activeStateName(), "Idle");
}

TEST_F(StateMachineTest, MachinesRunTheirOwnActionCopiesAndObjectVariablesNameTheirOwnObjects) {
    const std::string fields = R"({"variables": [{"name": "WorldCamera", "kind": "GameObject", "value": {"ref": "Camera"}},
        {"name": "Origin", "kind": "Vector3", "value": [1, 2, 3]}],
      "asset": {"states": [{"name": "Run", "actions": [{"class": "Test.Fsm.Note", "label": "r", "store": {"name": "count"}}]}]}})";
    fsm::StateMachine* first = Load(fields, R"([{"name": "Camera"}])");
    // Both machines come from one template, so anything they shared would show up in the checks
    // below.
    fsm::StateMachine* second = templates_.back()->Instantiate()->GetComponent<fsm::StateMachine>();
    // Actions hold state of their own, such as an update count, so two machines must not run the
    // same object.
    ASSERT_NE(first->activeActions().front(), second->activeActions().front());
    EXPECT_EQ(first->variables().Find("WorldCamera", fsm::VariableKind::GameObject)->gameObjectValue(),
              first->transform()->Find("Camera")->gameObject());
    // The ref "Camera" is resolved among the children of each instance, so the second machine
    // finds its own child and not the first one's.
    EXPECT_EQ(second->variables().Find("WorldCamera", fsm::VariableKind::GameObject)->gameObjectValue(),
              second->transform()->Find("Camera")->gameObject());
    fsm::Variable* origin = first->variables().Find("Origin");
    origin->SetValue(origin->value());
    EXPECT_EQ(origin->vector3Value(), glm::vec3(1, 2, 3));
    // A setter for another kind raises instead of converting, and so does a generic value of the
    // wrong type.
    EXPECT_THROW(origin->SetFloat(1.0f), engine::TypeMismatchError);
    EXPECT_THROW(origin->SetValue(engine::Value("text")), engine::TypeMismatchError);
    // A copy of the object gets its own machine, bound to the copy's objects.
    engine::GameObject* copy = engine::Object::Instantiate(*first->gameObject());
    auto* copied = copy->GetComponent<fsm::StateMachine>();
    // Copying a live object must rebind its variables as well; a plain copy of the pointer would
    // still name the original's Camera.
    EXPECT_EQ(copied->variables().Find("WorldCamera")->gameObjectValue(), copy->transform()->Find("Camera")->gameObject());
    EXPECT_EQ(copied->activeStateName(), "Run");
}

TEST_F(StateMachineTest, BrokenGraphsNameTheirProblem) {
    struct Case {
        std::string fields;
        std::string message;
    };
    // Each graph breaks one rule and is paired with a part of the message that names the culprit,
    // such as the missing state 'B' or the field 'speed'.
    const Case cases[] = {
        {R"({"asset": {"startState": "Nowhere", "states": [{"name": "A"}]}})", "the start state 'Nowhere' does not exist"},
        {R"({"asset": {"states": [{"name": "A", "transitions": [{"event": "go", "to": "B"}]}]}})", "event 'go' goes to no state 'B'"},
        {R"({"asset": {"states": [{"name": "A"}, {"name": "A"}]}})", "state 'A' is declared twice"},
        {R"({"asset": {"states": [{"name": "A", "actions": [{"label": "x"}]}]}})", "cannot be created without arguments"},
        {R"({"asset": {"states": [{"name": "A", "actions": [{"class": "Test.Fsm.Note", "speed": 1}]}]}})", "has no field 'speed'"},
        {R"({"variables": [{"name": "v", "kind": "Colour"}]})", "unknown variable kind 'Colour'"},
    };
    for (const Case& c : cases) {
        try {
            Load(c.fields);
            // Records a failure without leaving the loop, so one graph that loads by mistake does
            // not hide the cases after it.
            ADD_FAILURE() << c.fields << " loaded";
        } catch (const engine::FormatError& e) {
            // Searches for a part of the message, so the error may add further context around it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(StateMachineTest, EndlessTransitionLoopsStopWithAnError) {
    // Both states finish on entry and lead to each other, so FINISHED sets off the next transition
    // again and again within the Load call. Without a limit Load would not return.
    fsm::StateMachine* machine = Load(R"({"asset": {"states": [
      {"name": "Ping", "actions": [{"class": "Test.Fsm.Note", "label": "p", "finishOnEnter": true}],
       "transitions": [{"event": "FINISHED", "to": "Pong"}]},
      {"name": "Pong", "actions": [{"class": "Test.Fsm.Note", "label": "q", "finishOnEnter": true}],
       "transitions": [{"event": "FINISHED", "to": "Ping"}]}]}})");
    // Hitting the limit breaks off the chain of transitions but does not stop the machine.
    EXPECT_TRUE(machine->isRunning());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "made more than 1000 transitions in one call"));
}

}  // namespace
