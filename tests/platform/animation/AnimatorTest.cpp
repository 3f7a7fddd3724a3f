/*
 * Checks the animator's state machine: parameters are set from outside, and transitions between
 * states are decided when the animator is updated. The controller comes from a JSON template with
 * three states, and a behaviour attached to one of them writes its enter and exit calls to a
 * shared journal. The last test feeds broken controllers straight to the parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"

namespace animtest {

// Notes state enter and exit as "enter:<state>:<tag>" / "exit:<state>:<tag>".
class StateNotes : public anim::StateMachineBehaviour {
public:
    // Filled from the template's "fields", which shows in the journal that the values reached the
    // behaviour.
    std::string tag;
    // Shared by all instances, because the template creates the behaviour and the tests hold no
    // pointer to it. It outlives a test, so the fixture clears it.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    void OnStateEnter(anim::Animator&, const anim::AnimatorStateInfo& s, int) override { Journal().push_back("enter:" + s.name + ":" + tag); }
    void OnStateExit(anim::Animator&, const anim::AnimatorStateInfo& s, int) override { Journal().push_back("exit:" + s.name + ":" + tag); }
    static void Reflect(engine::TypeBuilder<StateNotes>& b) {
        b.Name("Test.Animation.StateNotes");
        b.Base<anim::StateMachineBehaviour>();
        b.Field("tag", &StateNotes::tag);
    }
};

}  // namespace animtest

namespace {

using anim::Animator;

// "Out" returns by itself once it has played through, "Open" has no way out of its own, and "IN"
// leads to "Normal" from any state.
const char* kTemplate = R"({"name": "View", "components": [{"type": "anim.Animator", "fields": {"controller": {
    "parameters": [{"name": "IN", "type": "trigger"}, {"name": "OUT", "type": "trigger"},
                   {"name": "open", "type": "bool"}, {"name": "level", "type": "int", "default": 2}],
    "defaultState": "Normal",
    "states": [
        {"name": "Normal", "length": 1.0, "loop": true,
         "transitions": [{"to": "Out", "conditions": [{"parameter": "OUT"}]},
                         {"to": "Open", "conditions": [{"parameter": "open"}, {"parameter": "level", "mode": "greater", "threshold": 1}]}],
         "behaviours": [{"type": "Test.Animation.StateNotes", "fields": {"tag": "n"}}]},
        {"name": "Out", "length": 0.5, "transitions": [{"to": "Normal", "exitTime": 1.0}]},
        {"name": "Open", "length": 0.5}],
    "anyStateTransitions": [{"to": "Normal", "conditions": [{"parameter": "IN"}]}]}}}]})";

class AnimatorTest : public animtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::TypeRegistry::BuiltIn().Register<animtest::StateNotes>();
        // Emptied before the animator is created, so that its entry into the default state is part
        // of the test's journal.
        animtest::StateNotes::Journal().clear();
        animator = engine::ObjectTemplate::FromJson(kTemplate)->Instantiate()->GetComponent<Animator>();
    }
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerMovesToItsStateOnceAndExitTimeReturns) {
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->currentStateName(), "Normal");
    // Setting a trigger just stores it; it stays set until a transition uses it or ResetTrigger
    // withdraws it.
    animator->SetTrigger("OUT");
    EXPECT_EQ(animator->currentStateName(), "Normal");  // transitions run in Update
    engine::Application::RunFrame(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Out");
    EXPECT_FALSE(animator->IsTriggerSet("OUT"));  // consumed
    // The frame's 0.1 seconds are not passed on to the new state, which begins at 0.
    EXPECT_DOUBLE_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0);
    // Normalized time is a share of the state's length: 0.25 of 0.5 seconds is 0.5.
    animator->Update(0.25f);
    EXPECT_DOUBLE_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5);
    // The total of 0.5 seconds makes normalized time 1.0, which meets the exit time, so the state
    // returns without any parameter.
    animator->Update(0.25f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Normal"));
    // "Out" has no behaviour, so the journal shows the visit as an exit from "Normal" followed by
    // a new enter.
    EXPECT_EQ(animtest::StateNotes::Journal(), (std::vector<std::string>{"enter:Normal:n", "exit:Normal:n", "enter:Normal:n"}));
}

TEST_F(AnimatorTest, ConditionsMustAllHoldAndAnyStateComesFirst) {
    animator->SetBool("open", true);
    // "open" holds, but the level must be greater than 1, and 1 is not.
    animator->SetInteger("level", 1);
    animator->Update(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Normal");
    animator->SetInteger("level", 2);
    animator->SetTrigger("IN");  // any-state (to Normal) is tested before Normal's own
    // Both ways are open now. The any-state one wins and uses up "IN", so the next step is free to
    // take "Open".
    animator->Update(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Normal");
    animator->Update(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Open");
    animator->SetTrigger("IN");
    // Without this the any-state transition would move the animator back to "Normal" in the next
    // step.
    animator->ResetTrigger("IN");
    animator->Update(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Open");
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
    animator->SetTrigger("MISSING");
    // "OUT" exists but is a trigger. Had the call set it, the step below would lead to "Out".
    animator->SetBool("OUT", true);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "'MISSING' does not exist"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "'OUT' is a trigger, not a bool"));
    // The template's default, untouched by the two refused calls.
    EXPECT_EQ(animator->GetInteger("level"), 2);
    animator->Update(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Normal");
}

TEST(AnimatorController, RejectsReferencesToUnknownStatesAndParameters) {
    // "B" is not among the states, which is found while reading and not at the first attempt to go
    // there.
    EXPECT_THROW(anim::AnimatorController::FromJson(R"({"states": [{"name": "A", "transitions": [{"to": "B"}]}]})"),
                 engine::FormatError);
    EXPECT_THROW(anim::AnimatorController::FromJson(
                     R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "x"}]}]}]})"),
                 engine::FormatError);
    // An unknown parameter type is refused even though nothing uses the parameter.
    EXPECT_THROW(anim::AnimatorController::FromJson(R"({"parameters": [{"name": "x", "type": "vector"}]})"), engine::FormatError);
}

}  // namespace
