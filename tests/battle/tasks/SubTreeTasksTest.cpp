/*
 * Ticks owner trees whose task executes the child sub-tree "Sub" and checks which variables cross
 * between the two trees. A test builds the pair with TreeWithSub, lets a probe callback note what
 * the sub-tree sees while it runs, ticks the owner, and then compares those notes with the
 * variables left in both trees. The callback is a static of the probe, so a test that needs its
 * own notes has to replace it before the tick. Covered are repeats by count, repeats by member,
 * and the failures when no usable sub-tree is there.
 */
#include <gtest/gtest.h>

#include "SubTreeFixture.h"
#include "platform/core/Errors.h"

namespace tasktest {
namespace {

class SubTreeTasksTest : public SubTreeFixture {
protected:
    // `behavior` is pasted in as raw JSON, so it must be an object or null. The loop count is
    // bound to the variable "n", which lets a test change the number of runs between ticks; the
    // owner's variables therefore have to declare "n".
    static std::string ExecuteBehaviour(const std::string& behavior, bool synchronize) {
        return Task("ExecuteBehaviour", R"({"behavior": )" + behavior + R"(, "synchronizeVariables": {"value": )" +
                                            (synchronize ? "true" : "false") + R"(}, "loopCount": {"name": "n"}})");
    }
    // The owner's "hp" of 5 differs from the sub-tree's 1, so a seen value tells which tree it
    // came from. "n" asks for three runs.
    static constexpr const char* kOwnerVariables =
        R"([{"name": "hp", "kind": "SharedFloat", "value": 5}, {"name": "n", "kind": "SharedInt", "value": 3}])";
    // "only" is absent from the owner, so finding it there proves a copy back. "world" starts with
    // a value that is no object, so the binding has to overwrite it.
    static constexpr const char* kSubVariables =
        R"([{"name": "hp", "kind": "SharedFloat", "value": 1}, {"name": "only", "kind": "SharedInt", "value": 0},
            {"name": "world", "kind": "SharedObject", "value": "junk"}])";

    // Each run notes what the sub-tree sees, then adds 1 to its "hp" and sets its "only" to 7.
    void CountRuns() {
        // This replaces the fixture's callback and so must fill `runs` itself. The sub-tree's
        // variables declare no "entity": the unchecked lookup relies on the task binding it before
        // the first run.
        SubTreeProbe::onRun = [this](bt::BehaviorTree& sub) {
            runs.push_back(&sub);
            seenHp.push_back(sub.GetVariable<bt::FloatKind>("hp")->Value());
            seenEntity.push_back(sub.GetVariable<bt::IntKind>("entity")->Value());
            seenWorld.push_back(engine::ObjectFromValue(sub.GetVariable("world")->GetValue()));
            sub.GetVariable<bt::FloatKind>("hp")->Set(seenHp.back() + 1.0f);
            sub.GetVariable<bt::IntKind>("only")->Set(7);
        };
    }
    static engine::Object* WorldOf(bt::BehaviorTree* tree) { return engine::ObjectFromValue(tree->GetVariable("world")->GetValue()); }

    // One entry per run, pushed together with `runs`, so the same index in all four vectors
    // describes the same run.
    std::vector<float> seenHp;
    std::vector<int> seenEntity;
    std::vector<engine::Object*> seenWorld;
};

TEST_F(SubTreeTasksTest, ExecuteBehaviourRunsTheSubTreeLoopCountTimesBetweenCopyInAndCopyBack) {
    const int self = Standing(Party::Player, 0, 0);
    auto* owner = TreeWithSub(self, ExecuteBehaviour(kSubTree, true), kOwnerVariables, kSubVariables);
    auto* sub = SubOf(owner);
    ASSERT_NE(sub, nullptr);
    CountRuns();
    // A single tick does all three runs. "hp" goes in once as 5, the runs see 5, 6 and 7, and the
    // 8 left by the last one comes back. Copying in before every run would show 5, 5, 5.
    owner->Tick();
    EXPECT_EQ(Result(owner), bt::TaskStatus::Success);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(seenHp, (std::vector<float>{5.0f, 6.0f, 7.0f})) << "the owner's value went in before the first run";
    EXPECT_EQ(seenEntity, (std::vector<int>{self, self, self}));
    ASSERT_NE(WorldOf(owner), nullptr);
    EXPECT_EQ(seenWorld[0], WorldOf(owner)) << "the sub-tree's own \"world\" was overwritten";
    EXPECT_EQ(ValueOf<bt::FloatKind>(*owner, "hp"), 8.0f) << "the last run's value came back";
    EXPECT_EQ(ValueOf<bt::IntKind>(*owner, "only"), 7) << "a sub-tree-only variable is added to the owner";

    // Zero runs: the variables still go in and come back.
    owner->GetVariable<bt::IntKind>("n")->Set(0);
    // The sub-tree still holds 8 and 7 from its last run, so 42 and 1 turning up there can come
    // only from the copy in.
    owner->GetVariable<bt::FloatKind>("hp")->Set(42.0f);
    owner->GetVariable<bt::IntKind>("only")->Set(1);
    // A second tick executes the task again because TreeWithSub makes the tree restart when
    // complete. `runs` is not cleared, so a size still at 3 means no further run.
    owner->Tick();
    EXPECT_EQ(Result(owner), bt::TaskStatus::Success);
    EXPECT_EQ(runs.size(), 3u);
    EXPECT_EQ(ValueOf<bt::FloatKind>(*sub, "hp"), 42.0f);
    EXPECT_EQ(ValueOf<bt::IntKind>(*sub, "only"), 1);
}

// The loop count is still read from the owner's "n", hence three runs. They start at the
// sub-tree's own 1, and its last value of 4 stays out of the owner.
TEST_F(SubTreeTasksTest, WithoutSynchronizingOnlyWorldAndEntityAreBound) {
    const int self = Standing(Party::Player, 0, 0);
    auto* owner = TreeWithSub(self, ExecuteBehaviour(kSubTree, false), kOwnerVariables, kSubVariables);
    CountRuns();
    owner->Tick();
    EXPECT_EQ(Result(owner), bt::TaskStatus::Success);
    EXPECT_EQ(seenHp, (std::vector<float>{1.0f, 2.0f, 3.0f})) << "the sub-tree keeps its own value";
    EXPECT_EQ(seenEntity.front(), self);
    EXPECT_EQ(seenWorld.front(), WorldOf(owner));
    EXPECT_EQ(ValueOf<bt::FloatKind>(*owner, "hp"), 5.0f);
    EXPECT_EQ(owner->GetVariable("only"), nullptr);
}

TEST_F(SubTreeTasksTest, ExecuteBehaviourFighterRunsOncePerMemberWithItsIndexAndFighter) {
    const int self = Standing(Party::Player, 0, 0);
    struct Case {
        const char* what;
        const char* fields;
        bool indexed;
    };
    const Case cases[] = {
        {"separate variables", R"({"storeSingleTarget": {"name": "s"}, "storeIndex": {"name": "i"}})", true},
        // Setting the single target empties the set being walked: the walk takes the members first.
        {"the store is the walked set, no index", R"({"storeSingleTarget": {"name": "t"}, "storeIndex": null})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runs.clear();
        std::string fields = c.fields;
        // Inserted just behind the opening brace, so the shared fields come first. The text ends
        // in a comma, which means the case must supply at least one field of its own.
        fields.insert(1, R"("behavior": {"ref": "Sub", "component": "bt.BehaviorTree"}, "synchronizeVariables": {"value": true},
                            "loopTargets": {"name": "t"}, )");
        auto* owner = TreeWithSub(self, Task("ExecuteBehaviourFighter", fields),
                                  R"([{"name": "t", "kind": "SharedFighter"}, {"name": "s", "kind": "SharedFighter"},
                                      {"name": "i", "kind": "SharedInt"}])");
        Fill(Target(owner), {7, 3, 9});  // no liveness test: ids of no fighter get their run too
        const std::string store = c.indexed ? "s" : "t";
        std::vector<std::pair<int, int>> seen;
        // Captures `seen` and `store` of this iteration by reference, so no probe may run after
        // the iteration ends until the callback is replaced or cleared. The sub-tree declares no
        // variables itself; the store it reads was brought in by synchronizing.
        SubTreeProbe::onRun = [&](bt::BehaviorTree& sub) {
            auto index = sub.GetVariable<bt::IntKind>("i");
            seen.emplace_back(index ? index->Value() : -1, sub.GetVariable<SharedFighterKind>(store)->Value()->Single());
        };
        owner->Tick();
        EXPECT_EQ(Result(owner), bt::TaskStatus::Success);
        if (c.indexed)
            EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 7}, {1, 3}, {2, 9}}));
        else
            EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-1, 7}, {-1, 3}, {-1, 9}}));
        // In the second case this is also the walked set: it has shrunk from {7, 3, 9} to {9}, yet
        // all three members had their run.
        EXPECT_EQ(Target(owner, store).Multiple().ToVector(), std::vector<int>{9}) << "the owner's store holds the last";
    }
}

TEST_F(SubTreeTasksTest, AMissingOrGoneSubTreeFailsWithNothingCopiedOrRun) {
    const int self = Standing(Party::Player, 0, 0);
    for (const char* task : {"ExecuteBehaviour", "ExecuteBehaviourFighter", "ExecuteBehaviourIntervene"}) {
        SCOPED_TRACE(task);
        // Here the child exists but the task names none. Its "only" would appear in the owner if
        // anything were copied back.
        auto* unset = TreeWithSub(self, Task(task, R"({"behavior": null, "synchronizeVariables": {"value": true}})"),
                                  "[]", R"([{"name": "only", "kind": "SharedInt", "value": 1}])");
        unset->Tick();
        EXPECT_EQ(Result(unset), bt::TaskStatus::Failure);
        EXPECT_EQ(unset->GetVariable("only"), nullptr);

        auto* gone = TreeWithSub(self, Task(task, std::string(R"({"behavior": )") + kSubTree + R"(, "synchronizeVariables": {"value": true}})"),
                                 "[]", R"([{"name": "only", "kind": "SharedInt", "value": 1}])");
        // The child goes after the template has been instantiated and before the tick, so the task
        // meets a reference whose object is gone, not one that was null from the start.
        engine::Object::DestroyImmediate(SubOf(gone)->gameObject());
        gone->Tick();
        EXPECT_EQ(Result(gone), bt::TaskStatus::Failure);
        EXPECT_EQ(gone->GetVariable("only"), nullptr);
    }
    EXPECT_TRUE(runs.empty());
}

TEST_F(SubTreeTasksTest, ASubTreeWhoseTreeDidNotLoadIsNoSubTree) {
    const int self = Standing(Party::Player, 0, 0);
    auto* owner = TreeWithSub(self, ExecuteBehaviour(kSubTree, true), kOwnerVariables);
    // The child object and its component stay alive; only the tree inside is taken away. A check
    // for a missing component alone would let this case through.
    SubOf(owner)->SetAsset(nullptr);  // what a sub-tree keeps of a tree that failed to load
    owner->Tick();
    EXPECT_EQ(Result(owner), bt::TaskStatus::Failure);
    EXPECT_EQ(SubOf(owner)->GetVariable("entity"), nullptr) << "nothing was bound";

    // A sub-tree naming a task type that does not exist stops the template's instantiation
    // with an error naming the type.
    const std::string json = std::string(R"({"name": "Broken", "components": [{"type": "bt.BehaviorTree", "fields": {"tree": {"variables": )") +
                             kOwnerVariables + R"(, "root": )" +
                             ExecuteBehaviour(kSubTree, true) +
                             R"(}}}], "children": [{"name": "Sub", "components": [{"type": "bt.BehaviorTree",
                             "fields": {"tree": {"root": {"type": "Test.NoSuchTask"}}}}]}]})";
    // Parsing stands outside the try because the unknown type is expected to surface at
    // Instantiate; a throw here would fail the test.
    auto broken = engine::ObjectTemplate::FromJson(json);
    try {
        (void)broken->Instantiate();
        ADD_FAILURE() << "the template was instantiated";
    } catch (const engine::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("Test.NoSuchTask"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace tasktest
