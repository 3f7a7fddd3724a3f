#include "BehaviorTestSupport.h"

#include <stdexcept>

#include "platform/behavior/BehaviorManager.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"

using bt::TaskStatus;
using bttest::BehaviorTest;
using Lines = std::vector<std::string>;

namespace {

const char* kSequenceAB = R"({"root": {"type": "bt.Sequence", "children": [
    {"type": "Test.Probe", "fields": {"label": "A", "results": [2]}},
    {"type": "Test.Probe", "fields": {"label": "B", "results": [3, 3, 2]}}]}})";

}  // namespace

TEST_F(BehaviorTest, HooksRunInOrderAndRunningResumesWithoutRestart) {
    auto* tree = MakeTree(kSequenceAB);
    tree->EnableBehavior();
    EXPECT_EQ(TakeJournal(), (Lines{"A.Awake", "B.Awake"}));

    bt::BehaviorManager::Tick(*tree);
    EXPECT_EQ(TakeJournal(), (Lines{"A.Start", "A.Update", "A.End", "B.Start", "B.Update"}));
    EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Running);

    tree->Tick();
    EXPECT_EQ(TakeJournal(), (Lines{"B.Update"}));
    tree->Tick();
    EXPECT_EQ(TakeJournal(), (Lines{"B.Update", "B.End", "A.Complete", "B.Complete"}));
    EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Success);

    tree->Tick();  // complete and not restarting: nothing runs
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(BehaviorTest, EnablingRunsOnAwakeEveryTimeAndDisablingEndsRunningTasks) {
    auto* tree = MakeTree(R"({"root": {"type": "Test.Probe", "fields": {"label": "P", "results": [3]}}})");
    tree->Tick();  // never enabled: not ticked
    EXPECT_TRUE(TakeJournal().empty());

    tree->EnableBehavior();
    tree->Tick();
    tree->DisableBehavior();
    EXPECT_EQ(TakeJournal(), (Lines{"P.Awake", "P.Start", "P.Update", "P.End", "P.Complete"}));
    tree->Tick();
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Inactive);

    tree->EnableBehavior();
    tree->DisableBehavior();  // enable then disable at once still sets up
    tree->EnableBehavior();
    tree->Tick();
    tree->EnableBehavior();  // already enabled: restarted and set up again
    tree->Tick();
    EXPECT_EQ(TakeJournal(), (Lines{"P.Awake", "P.Complete", "P.Awake", "P.Start", "P.Update", "P.End", "P.Complete",
                                    "P.Awake", "P.Start", "P.Update"}));

    tree->SetEnabled(false);  // the component's OnDisable disables the tree
    EXPECT_FALSE(tree->IsBehaviorEnabled());
    EXPECT_EQ(TakeJournal(), (Lines{"P.End", "P.Complete"}));
}

TEST_F(BehaviorTest, DecoratorDecidesWhetherItsChildRunsAndOverridesTheResult) {
    auto* tree = MakeTree(R"({"variables": [{"name": "open", "kind": "SharedBool", "value": false}],
        "root": {"type": "Test.Gate", "fields": {"open": {"name": "open"}, "invert": true},
                 "children": [{"type": "Test.Probe", "fields": {"label": "C", "results": [2]}}]}})");
    tree->EnableBehavior();
    TakeJournal();
    tree->Tick();
    tree->Tick();
    EXPECT_TRUE(TakeJournal().empty());  // closed: the child never ran, the gate stays Running
    EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Running);

    tree->GetVariable<bt::BoolKind>("open")->Set(true);
    tree->Tick();
    EXPECT_EQ(TakeJournal(), (Lines{"C.Start", "C.Update", "C.End", "C.Complete"}));
    EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Failure);  // Success inverted
}

TEST_F(BehaviorTest, OptionsRestartWhenCompleteWithAndWithoutResettingValues) {
    const char* json = R"({"root": {"type": "Test.Probe", "fields": {"label": "P"}}})";
    for (bool reset : {false, true}) {
        auto* tree = MakeTree(json);
        tree->SetRestartWhenComplete(true);
        tree->SetResetValuesOnRestart(reset);
        tree->EnableBehavior();
        tree->Tick();
        tree->Tick();
        auto* probe = tree->FindTask<bttest::Probe>();
        const Lines once = {"P.Start", "P.Update", "P.End", "P.Complete"};
        Lines expected = {"P.Awake"};
        for (int i = 0; i < 2; ++i) {
            expected.insert(expected.end(), once.begin(), once.end());
            if (reset) expected.push_back("P.Reset");
        }
        EXPECT_EQ(TakeJournal(), expected) << "reset " << reset;
        EXPECT_EQ(probe->counter, reset ? 5 : 7);
        EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Running);
    }
}

// A template whose main tree ticks the sub-tree of the same instance from inside its update.
TEST_F(BehaviorTest, SubTreeTicksInsideATaskUpdateAndTemplateReferencesAreRemapped) {
    const char* json = R"({"name": "AI", "components": [{"type": "bt.BehaviorTree", "fields": {
        "startWhenEnabled": false,
        "tree": {"root": {"type": "bt.Sequence", "children": [
            {"type": "Test.TickOther", "fields": {"other": {"ref": "Sub", "component": "bt.BehaviorTree"}}},
            {"type": "Test.TickOther", "fields": {"other": {"ref": "", "component": "bt.BehaviorTree"}}}]}}}}],
      "children": [{"name": "Sub", "components": [{"type": "bt.BehaviorTree", "fields": {
        "startWhenEnabled": false, "tree": {"root": {"type": "Test.Probe", "fields": {"label": "S"}}}}}]}]})";
    auto tmpl = engine::ObjectTemplate::FromJson(json);
    engine::GameObject* a = tmpl->Instantiate();
    engine::GameObject* b = tmpl->Instantiate();
    auto* mainA = a->GetComponent<bt::BehaviorTree>();
    auto* subB = b->transform()->Find("Sub")->gameObject()->GetComponent<bt::BehaviorTree>();
    ASSERT_NE(mainA, nullptr);

    auto ticks = mainA->FindTasks<bttest::TickOther>();
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0]->other.get(), a->transform()->Find("Sub")->gameObject()->GetComponent<bt::BehaviorTree>());
    EXPECT_EQ(ticks[1]->other.get(), mainA);
    EXPECT_EQ(b->GetComponent<bt::BehaviorTree>()->FindTask<bttest::TickOther>()->other.get(), subB);

    mainA->EnableBehavior();
    mainA->Tick();
    EXPECT_EQ(TakeJournal(), (Lines{"S.Awake", "S.Start", "S.Update", "S.End", "S.Complete"}));
    // The second task re-enters its own tree: enable and tick are refused with a warning; its
    // disable ends the tree once the tick unwinds.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "cannot be enabled while it ticks"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "a tick inside its own tick is ignored"));
    EXPECT_EQ(mainA->ExecutionStatus(), TaskStatus::Inactive);
}

TEST_F(BehaviorTest, EventsReachHandlersByNameWithTheirArguments) {
    auto* tree = MakeTree("{}");
    std::vector<std::size_t> counts;
    std::vector<engine::Value> firsts;
    auto id = tree->RegisterEvent("hit", [&](std::span<const engine::Value> args) {
        counts.push_back(args.size());
        firsts.push_back(args.empty() ? engine::Value() : args[0]);
    });
    tree->SendEvent("hit");
    tree->SendEvent("hit", 4);
    tree->SendEvent("hit", engine::Value("a"));
    tree->SendEvent("hit", engine::Value(1), engine::Value(2));
    tree->SendEvent("hit", engine::Value(1), engine::Value(2), engine::Value(3));
    tree->SendEvent("miss");
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 1, 2, 3}));
    EXPECT_EQ(firsts[1], engine::Value(4));
    EXPECT_EQ(firsts[2], engine::Value("a"));

    EXPECT_TRUE(tree->UnregisterEvent("hit", id));
    EXPECT_FALSE(tree->UnregisterEvent("hit", id));
    tree->SendEvent("hit");
    EXPECT_EQ(counts.size(), 5u);
}

TEST_F(BehaviorTest, ADisableFromInsideItsOwnTickEndsTheTreeWhenTheTickUnwinds) {
    auto* tree = MakeTree(R"({"root": {"type": "bt.Parallel", "children": [
        {"type": "Test.Probe", "fields": {"label": "P", "results": [3]}},
        {"type": "Test.SelfDisable"},
        {"type": "Test.Probe", "fields": {"label": "Q", "results": [3]}}]}})");
    tree->EnableBehavior();
    TakeJournal();
    tree->Tick();
    EXPECT_FALSE(tree->IsBehaviorEnabled());
    EXPECT_EQ(TakeJournal(), (Lines{"P.Start", "P.Update", "P.End", "P.Complete", "Q.Complete"}));
    tree->Tick();
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(BehaviorTest, ADisableFromALeafOfASequenceEndsTheTreeWhenTheTickUnwinds) {
    auto* tree = MakeTree(R"({"root": {"type": "bt.Selector", "children": [{"type": "bt.Sequence", "children": [
        {"type": "Test.Probe", "fields": {"label": "A"}},
        {"type": "Test.SelfDisable"},
        {"type": "Test.Probe", "fields": {"label": "B"}}]}]}})");
    tree->EnableBehavior();
    TakeJournal();
    tree->Tick();
    EXPECT_FALSE(tree->IsBehaviorEnabled());
    EXPECT_EQ(TakeJournal(), (Lines{"A.Start", "A.Update", "A.End", "A.Complete", "B.Complete"}));
    for (bt::Task* task : tree->AllTasks()) EXPECT_FALSE(task->IsRunning());
    EXPECT_EQ(tree->FindTask<bttest::SelfDisable>()->LastStatus(), TaskStatus::Failure);  // ended by the disable
    EXPECT_EQ(tree->RootTask()->LastStatus(), TaskStatus::Failure);
}

TEST_F(BehaviorTest, TasksReadTheirStateFromTheTreeAndKeepItAfterTheTreeLetsGo) {
    bttest::Probe loose;
    EXPECT_EQ(loose.LastStatus(), TaskStatus::Inactive);
    EXPECT_FALSE(loose.IsRunning());

    auto* tree = MakeTree(kSequenceAB);
    tree->EnableBehavior();
    tree->Tick();
    auto* sequence = tree->RootTask()->AsParent();
    const bt::Task& a = *sequence->children()[0];
    std::shared_ptr<bt::Task> b = sequence->children()[1];
    EXPECT_EQ(a.LastStatus(), TaskStatus::Success);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b->IsRunning());
    EXPECT_TRUE(sequence->IsRunning());
    // The sequence's own hooks see where the tree's run of it stands.
    EXPECT_EQ(sequence->CurrentChildIndex(), 1);
    EXPECT_TRUE(sequence->CanExecute());

    TakeJournal();
    tree->SetAsset(nullptr);  // ends the running tasks, then lets go of them
    EXPECT_EQ(TakeJournal(), (Lines{"B.End", "A.Complete", "B.Complete"}));
    EXPECT_FALSE(b->IsRunning());
    EXPECT_EQ(b->LastStatus(), TaskStatus::Failure);
}

TEST_F(BehaviorTest, ATaskThatThrowsLeavesItsSequenceOnIt) {
    auto* tree = MakeTree(R"({"root": {"type": "bt.Sequence", "children": [
        {"type": "Test.Probe", "fields": {"label": "A"}}, {"type": "Test.ThrowOnce"},
        {"type": "Test.Probe", "fields": {"label": "B"}}]}})");
    tree->EnableBehavior();
    TakeJournal();
    EXPECT_THROW(tree->Tick(), std::runtime_error);
    EXPECT_EQ(TakeJournal(), (Lines{"A.Start", "A.Update", "A.End"}));
    EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Running);

    tree->Tick();  // on from the task that threw: A does not run again
    EXPECT_EQ(TakeJournal(), (Lines{"B.Start", "B.Update", "B.End", "A.Complete", "B.Complete"}));
    EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Success);
}
