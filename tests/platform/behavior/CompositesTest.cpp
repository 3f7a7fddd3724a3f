#include "BehaviorTestSupport.h"

#include <stdexcept>

#include "platform/behavior/Composites.h"
#include "platform/core/TypeRegistry.h"

using bt::TaskStatus;
using bttest::BehaviorTest;
using Lines = std::vector<std::string>;

TEST_F(BehaviorTest, CompositesCombineTheirChildrensResults) {
    struct Case {
        const char* root;
        int ticks;
        TaskStatus result;
        Lines updates;  // the "Update" and "End" lines, in order
    };
    const auto probe = [](const char* label, const char* results) {
        return std::string(R"({"type": "Test.Probe", "fields": {"label": ")") + label + R"(", "results": )" + results + "}}";
    };
    const std::string selector = R"({"type": "bt.Selector", "children": [)" + probe("P", "[1]") + "," + probe("Q", "[2]") +
                                 "," + probe("R", "[2]") + "]}";
    const std::string allFail = R"({"type": "bt.Selector", "children": [)" + probe("P", "[1]") + "," + probe("Q", "[1]") + "]}";
    const std::string parallel = R"({"type": "bt.Parallel", "children": [)" + probe("P", "[3, 2]") + "," + probe("Q", "[2]") + "]}";
    const std::string parallelFails = R"({"type": "bt.Parallel", "children": [)" + probe("P", "[3]") + "," + probe("Q", "[1]") + "]}";
    const std::string sequenceFails = R"({"type": "bt.Sequence", "children": [)" + probe("P", "[2]") + "," + probe("Q", "[1]") +
                                      "," + probe("R", "[2]") + "]}";
    const std::string repeatTwice = R"({"type": "bt.Repeater", "fields": {"count": {"value": 2}, "repeatForever": {"value": false}},
        "children": [)" + probe("P", "[1]") + "]}";
    const std::string repeatUntilFailure = R"({"type": "bt.Repeater", "fields": {"endOnFailure": {"value": true}}, "children": [)" +
                                           probe("P", "[2, 2, 1]") + "]}";
    const Case cases[] = {
        {selector.c_str(), 1, TaskStatus::Success, {"P.Update", "P.End", "Q.Update", "Q.End"}},
        {allFail.c_str(), 1, TaskStatus::Failure, {"P.Update", "P.End", "Q.Update", "Q.End"}},
        {sequenceFails.c_str(), 1, TaskStatus::Failure, {"P.Update", "P.End", "Q.Update", "Q.End"}},
        {R"({"type": "bt.Sequence"})", 1, TaskStatus::Success, {}},
        {R"({"type": "bt.Selector"})", 1, TaskStatus::Failure, {}},
        {parallel.c_str(), 2, TaskStatus::Success, {"P.Update", "Q.Update", "Q.End", "P.Update", "P.End"}},
        // A failing child ends the others at once.
        {parallelFails.c_str(), 1, TaskStatus::Failure, {"P.Update", "Q.Update", "Q.End", "P.End"}},
        // A repeater runs its child once per tick; a failure without endOnFailure still counts.
        {repeatTwice.c_str(), 2, TaskStatus::Success, {"P.Update", "P.End", "P.Update", "P.End"}},
        {repeatUntilFailure.c_str(), 3, TaskStatus::Failure,
         {"P.Update", "P.End", "P.Update", "P.End", "P.Update", "P.End"}},
    };
    for (const Case& c : cases) {
        auto* tree = MakeTree(std::string(R"({"root": )") + c.root + "}");
        tree->EnableBehavior();
        for (int i = 0; i < c.ticks; ++i) {
            EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Running) << c.root;
            tree->Tick();
        }
        EXPECT_EQ(tree->ExecutionStatus(), c.result) << c.root;
        Lines updates;
        for (const auto& line : TakeJournal())
            if (line.ends_with(".Update") || line.ends_with(".End")) updates.push_back(line);
        EXPECT_EQ(updates, c.updates) << c.root;
    }
}

namespace {
// A Sequence of its own: the tree runs plain Sequences and Selectors without their unused
// hooks, and must still call every hook of a type derived from them.
class NotingSequence : public bt::Sequence {
public:
    using bt::Sequence::OnChildExecuted;
    void OnAwake() override { bttest::Journal().push_back("S.Awake"); }
    void OnStart() override {
        bt::Sequence::OnStart();
        bttest::Journal().push_back("S.Start");
    }
    void OnChildStarted(int index) override { bttest::Journal().push_back("S.ChildStarted " + std::to_string(index)); }
    void OnChildExecuted(int index, TaskStatus status) override {
        bttest::Journal().push_back("S.ChildExecuted " + std::to_string(index) + " " + std::to_string(static_cast<int>(status)));
    }
    bool CanExecute() override { return bt::Sequence::CanExecute(); }
    void OnEnd() override { bttest::Journal().push_back("S.End"); }
    void OnBehaviorComplete() override { bttest::Journal().push_back("S.Complete"); }
    static void Reflect(engine::TypeBuilder<NotingSequence>& type) { type.Name("Test.NotingSequence").Base<bt::Sequence>(); }
};
}  // namespace

TEST_F(BehaviorTest, TypesDerivedFromBuiltInCompositesKeepEveryHook) {
    engine::TypeRegistry::BuiltIn().Register<NotingSequence>();
    auto* tree = MakeTree(R"({"root": {"type": "Test.NotingSequence", "children": [
        {"type": "Test.Probe", "fields": {"label": "P"}}, {"type": "bt.Selector", "children": [
            {"type": "Test.Probe", "fields": {"label": "Q", "results": [1]}}, {"type": "Test.Probe", "fields": {"label": "R"}}]}]}})");
    tree->EnableBehavior();
    tree->Tick();
    EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Success);
    Lines lines;
    for (const auto& line : TakeJournal())
        if (line.starts_with("S.") || line.ends_with(".Update")) lines.push_back(line);
    EXPECT_EQ(lines, (Lines{"S.Awake", "S.Start", "S.ChildStarted 0", "P.Update", "S.ChildExecuted 0 2", "S.ChildStarted 1",
                            "Q.Update", "R.Update", "S.ChildExecuted 1 2", "S.End", "S.Complete"}));
}

namespace {
// Hooks that come from a class the registry does not know, or that are private, are the
// type's own all the same: the tree must call them.
class EndNoting : public bt::Action {
public:
    void OnEnd() override { bttest::Journal().push_back("L.End"); }
};

class InheritedHookLeaf : public EndNoting {
public:
    TaskStatus OnUpdate() override { return TaskStatus::Success; }
    static void Reflect(engine::TypeBuilder<InheritedHookLeaf>& type) { type.Name("Test.InheritedHookLeaf").Base<bt::Action>(); }

private:
    void OnStart() override { bttest::Journal().push_back("L.Start"); }
    void OnBehaviorComplete() override { bttest::Journal().push_back("L.Complete"); }
};
}  // namespace

TEST_F(BehaviorTest, HooksOverriddenOutOfSightAreCalled) {
    engine::TypeRegistry::BuiltIn().Register<InheritedHookLeaf>();
    auto* tree = MakeTree(R"({"root": {"type": "bt.Sequence", "children": [{"type": "Test.InheritedHookLeaf"}]}})");
    tree->EnableBehavior();
    tree->Tick();
    EXPECT_EQ(tree->ExecutionStatus(), TaskStatus::Success);
    EXPECT_EQ(TakeJournal(), (Lines{"L.Start", "L.End", "L.Complete"}));
}

namespace {
// What one tick shows: whether it threw, the updates in order, the tree's state, each task's
// last status and each Sequence's and Selector's place as its own hooks read it.
struct TickView {
    bool threw = false;
    Lines updates;
    bool enabled = false;
    TaskStatus tree = TaskStatus::Inactive;
    std::vector<TaskStatus> tasks;
    std::vector<int> places;
    bool operator==(const TickView&) const = default;
};

std::vector<TickView> Trace(bt::BehaviorTree& tree, int ticks) {
    std::vector<TickView> views;
    for (int i = 0; i < ticks; ++i) {
        TickView view;
        try {
            tree.Tick();
        } catch (const std::runtime_error&) {
            view.threw = true;
        }
        for (const auto& line : bttest::Journal())
            if (line.ends_with(".Update")) view.updates.push_back(line);
        bttest::Journal().clear();
        view.enabled = tree.IsBehaviorEnabled();
        view.tree = tree.ExecutionStatus();
        for (bt::Task* task : tree.AllTasks()) {
            view.tasks.push_back(task->LastStatus());
            if (auto* parent = task->AsParent()) view.places.push_back(parent->CurrentChildIndex());
        }
        views.push_back(std::move(view));
    }
    return views;
}

std::string WithLeaves(std::string json, const std::string& type) {
    for (std::size_t at = json.find("LEAF"); at != std::string::npos; at = json.find("LEAF", at))
        json.replace(at, 4, type);
    return json;
}
}  // namespace

// The tree runs a Sequence or Selector whose children are all plain leaves in a loop of its
// own: ticks, results and places are those of the same tree with leaves that have hooks.
TEST_F(BehaviorTest, InOrderCompositesOfPlainLeavesRunAsWithHookedLeaves) {
    const auto leaf = [](const char* label, const char* results) {
        return std::string(R"({"type": "LEAF", "fields": {"label": ")") + label + R"(", "results": )" + results + "}}";
    };
    struct Case {
        std::string root;
        int ticks;
        bool restart;
    };
    const Case cases[] = {
        // Resumes at the Running child; the ones before it do not run again.
        {R"({"type": "bt.Sequence", "children": [)" + leaf("A", "[2]") + "," + leaf("B", "[3, 3, 2]") + "," +
             leaf("C", "[2]") + "]}",
         4, false},
        {R"({"type": "bt.Selector", "children": [)" + leaf("A", "[1]") + "," + leaf("B", "[3, 1]") + "," +
             leaf("C", "[2]") + "]}",
         3, false},
        // Inactive counts as Failure: it stops a Sequence and a Selector goes on.
        {R"({"type": "bt.Sequence", "children": [)" + leaf("A", "[0]") + "," + leaf("B", "[2]") + "]}", 1, false},
        {R"({"type": "bt.Selector", "children": [)" + leaf("A", "[0]") + "," + leaf("B", "[2]") + "]}", 1, false},
        // The benchmark's shape, restarting, with a child that runs on inside the second.
        {R"({"type": "bt.Selector", "children": [{"type": "bt.Sequence", "children": [)" + leaf("A", "[2]") + "," +
             leaf("F", "[1]") + "," + leaf("G", "[2]") + R"(]}, {"type": "bt.Sequence", "children": [)" +
             leaf("P", "[2]") + "," + leaf("R", "[3, 2, 1, 2]") + "," + leaf("S", "[2]") + "]}," + leaf("T", "[2]") +
             "]}",
         5, true},
        // A task that disables the tree (answering Running or a result), and one that throws at
        // its first update: the tree ends, or goes on from the task that threw at the next tick.
        {R"({"type": "bt.Selector", "children": [{"type": "bt.Sequence", "children": [)" + leaf("A", "[2]") +
             R"(, {"type": "Test.SelfDisable"}, )" + leaf("B", "[2]") + "]}]}",
         2, false},
        {R"({"type": "bt.Sequence", "children": [)" + leaf("A", "[2]") +
             R"(, {"type": "Test.SelfDisable", "fields": {"result": 2}}, )" + leaf("B", "[2]") + "]}",
         2, false},
        {R"({"type": "bt.Sequence", "children": [)" + leaf("A", "[2]") + R"(, {"type": "Test.ThrowOnce"}, )" +
             leaf("B", "[2]") + "]}",
         2, false},
    };
    for (const Case& c : cases) {
        std::vector<TickView> traces[2];
        const char* types[2] = {"Test.Probe", "Test.PlainProbe"};
        for (int k = 0; k < 2; ++k) {
            auto* tree = MakeTree(R"({"root": )" + WithLeaves(c.root, types[k]) + "}");
            tree->SetRestartWhenComplete(c.restart);
            tree->EnableBehavior();
            TakeJournal();
            traces[k] = Trace(*tree, c.ticks);
        }
        EXPECT_EQ(traces[0], traces[1]) << c.root;
        EXPECT_FALSE(traces[1].front().updates.empty()) << c.root;
    }
}

TEST_F(BehaviorTest, ASequenceOfPlainLeavesKeepsItsPlaceAcrossTicks) {
    auto* tree = MakeTree(R"({"root": {"type": "bt.Sequence", "children": [
        {"type": "Test.PlainProbe", "fields": {"label": "A"}},
        {"type": "Test.PlainProbe", "fields": {"label": "B", "results": [3, 2]}},
        {"type": "Test.PlainProbe", "fields": {"label": "C", "results": [1]}}]}})");
    tree->EnableBehavior();
    const auto views = Trace(*tree, 2);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].updates, (Lines{"A.Update", "B.Update"}));
    EXPECT_EQ(views[0].tasks, (std::vector<TaskStatus>{TaskStatus::Running, TaskStatus::Success, TaskStatus::Running,
                                                       TaskStatus::Inactive}));
    EXPECT_EQ(views[0].places, (std::vector<int>{1}));
    EXPECT_EQ(views[1].updates, (Lines{"B.Update", "C.Update"}));
    EXPECT_EQ(views[1].tree, TaskStatus::Failure);
    EXPECT_EQ(views[1].tasks, (std::vector<TaskStatus>{TaskStatus::Failure, TaskStatus::Success, TaskStatus::Success,
                                                       TaskStatus::Failure}));
    EXPECT_EQ(views[1].places, (std::vector<int>{3}));
}
