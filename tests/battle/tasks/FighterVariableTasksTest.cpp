/*
 * Places two fighters, each with a tree of its own, and checks how a task in one tree reaches the
 * variables, scene object or model of the other. The acting tree names its target through a
 * fighter variable that has to be filled before the tick, and only that tree is ticked in the
 * variable tests. The main distinction is between sharing, where both trees end up with one set
 * object, and copying, where each keeps its own. A target that is gone leaves the results of
 * earlier ticks in place.
 */
#include "TaskFixture.h"

#include "battle/tasks/variables/FighterVariableTasks.h"
#include "battle/view/model/CharacterModel.h"
#include "battle/view/model/CharacterPlayer.h"

namespace tasktest {
namespace {

class FighterVariableTasksTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        self = Standing(Party::Player, 0, 0);
        other = Standing(Party::Player, 1, 0);
    }
    // The other fighter's tree: a task that does nothing, with variables of its own.
    bt::BehaviorTree* OtherTree(const std::string& variables) { return Tree(other, R"({"type": "bt.Sequence"})", variables); }
    template <class K>
    std::shared_ptr<bt::TypedVariable<K>> Var(bt::BehaviorTree* tree, const std::string& name) {
        return tree->GetVariable<K>(name);
    }

    int self = -1;
    int other = -1;
};

// x and set exist in both lists, while t and onlyHere are missing from the other tree, which must
// not gain them.
constexpr const char* kOwnVariables = R"([{"name": "t", "kind": "SharedFighter"}, {"name": "x", "kind": "SharedInt", "value": 5},
    {"name": "onlyHere", "kind": "SharedInt", "value": 1}, {"name": "set", "kind": "SharedFighter", "value": [4]}])";
constexpr const char* kOtherVariables = R"([{"name": "x", "kind": "SharedInt"}, {"name": "set", "kind": "SharedFighter"}])";

TEST_F(FighterVariableTasksTest, SynchronisingSharesEveryVariableBothTreesHave) {
    // This tree is not ticked: the task finds it through its fighter, and its variables change
    // from outside.
    bt::BehaviorTree* theirs = OtherTree(kOtherVariables);
    auto* own = Tree(self, Task("SynchronizeFighterVariables", R"({"target": {"name": "t"}})"), kOwnVariables);
    Fill(Target(own), {other});
    own->Tick();
    EXPECT_EQ(Result(own), bt::TaskStatus::Success);
    EXPECT_EQ(Var<bt::IntKind>(theirs, "x")->Value(), 5);
    // After the synchronising, the other tree's entity variable names self and no longer its own
    // fighter.
    EXPECT_EQ(Var<bt::IntKind>(theirs, "entity")->Value(), self) << "the binding variables go along";
    EXPECT_EQ(theirs->GetVariable("onlyHere"), nullptr) << "nothing is created";
    // The 9 is added without another tick, so it can appear in the other tree only if both hold
    // the same set.
    Var<SharedFighterKind>(own, "set")->Value()->Multiple().Add(9);
    EXPECT_TRUE(Var<SharedFighterKind>(theirs, "set")->Value()->Multiple().Contains(9)) << "one set in both trees";

    // From the target: the own tree receives its values.
    Var<bt::IntKind>(theirs, "x")->Set(11);
    // The direction is switched on the live task. Up to the next tick the own x is still 5, since
    // a plain int is passed on at the tick and not shared.
    own->FindTask<SynchronizeFighterVariables>()->isSyncToOrFrom = false;
    own->Tick();
    EXPECT_EQ(Var<bt::IntKind>(own, "x")->Value(), 11);

    // A gone target changes nothing.
    Var<bt::IntKind>(theirs, "x")->Set(12);
    ecs().DelEntity(other);
    own->Tick();
    EXPECT_EQ(Result(own), bt::TaskStatus::Success);
    EXPECT_EQ(Var<bt::IntKind>(own, "x")->Value(), 11);
}

TEST_F(FighterVariableTasksTest, CopyingKeepsTheTwoValuesApartAndNeedsTheSameKind) {
    bt::BehaviorTree* theirs = OtherTree(R"([{"name": "set", "kind": "SharedFighter"}, {"name": "ids", "kind": "SharedIntList"},
        {"name": "f", "kind": "SharedFloat", "value": 2.5}])");
    // The three copies run as one sequence, which stops at the first failure. Its success
    // therefore also shows that the copy with unlike kinds succeeds without writing.
    auto* own = Tree(self, R"({"type": "bt.Sequence", "children": [)" +
                               Task("CopyFighterVariable", R"({"sourceTarget": {"name": "me"}, "sourceVariableName": {"value": "set"},
                                   "destTarget": {"name": "t"}, "destVariableName": {"value": "set"}})") + "," +
                               Task("CopyFighterVariable", R"({"sourceTarget": {"name": "me"}, "sourceVariableName": {"value": "ids"},
                                   "destTarget": {"name": "t"}, "destVariableName": {"value": "ids"}})") + "," +
                               Task("CopyFighterVariable", R"({"sourceTarget": {"name": "me"}, "sourceVariableName": {"value": "x"},
                                   "destTarget": {"name": "t"}, "destVariableName": {"value": "f"}})") + "]}",
                     R"([{"name": "t", "kind": "SharedFighter"}, {"name": "me", "kind": "SharedFighter"},
                         {"name": "set", "kind": "SharedFighter", "value": [4, 2]}, {"name": "ids", "kind": "SharedIntList", "value": [3, 7, 7]},
                         {"name": "x", "kind": "SharedInt", "value": 8}])");
    Fill(Target(own), {other});
    // The source is looked up through a fighter too, so the own tree has to name its own fighter.
    Fill(Target(own, "me"), {self});
    // The 1 must vanish: a copy replaces the destination's set, in the order of the source.
    Var<SharedFighterKind>(theirs, "set")->Value()->Multiple().Add(1);
    own->Tick();
    EXPECT_EQ(Result(own), bt::TaskStatus::Success);
    EXPECT_EQ(Var<SharedFighterKind>(theirs, "set")->Value()->Multiple().ToVector(), (std::vector<int32_t>{4, 2}));
    // The opposite of synchronising: a later change on one side stays there.
    Var<SharedFighterKind>(own, "set")->Value()->Multiple().Add(9);
    EXPECT_FALSE(Var<SharedFighterKind>(theirs, "set")->Value()->Multiple().Contains(9)) << "separate sets";
    // A list, unlike a fighter set, keeps its repeated 7.
    EXPECT_EQ(*Var<SharedIntListKind>(theirs, "ids")->Value(), (std::vector<int32_t>{3, 7, 7}));
    EXPECT_FLOAT_EQ(Var<bt::FloatKind>(theirs, "f")->Value(), 2.5f) << "an int does not fill a float";
}

TEST_F(FighterVariableTasksTest, GetFighterBehaviourHandsOutTheTreesSceneObject) {
    // This fighter gets no tree, to tell a living target without a tree from a target that is not
    // alive.
    const int bare = Standing(Party::Player, 2, 0);
    bt::BehaviorTree* theirs = OtherTree("[]");
    auto* own = Tree(self, Task("GetFighterBehaviour", R"({"target": {"name": "t"}, "storeValue": {"name": "o"}})"),
                     R"([{"name": "t", "kind": "SharedFighter"}, {"name": "o", "kind": "SharedGameObject"}])");
    Fill(Target(own), {other});
    own->Tick();
    auto stored = Var<bt::GameObjectKind>(own, "o");
    // The pointers are compared, so it has to be the very object of the other tree.
    EXPECT_EQ(stored->Value().get(), theirs->gameObject());
    // No fighter with this id was created, so the task has no target and must leave the store
    // alone.
    Fill(Target(own), {3000});
    own->Tick();
    EXPECT_EQ(stored->Value().get(), theirs->gameObject()) << "no live target: kept";
    Fill(Target(own), {bare});
    own->Tick();
    // Here the target lives, so the missing tree is a real answer and null replaces the object
    // stored before.
    EXPECT_EQ(stored->Value().get(), nullptr) << "a fighter without a tree";
}

TEST_F(FighterVariableTasksTest, SkinsWaitForTheModelAndIgnoreAnEmptyName) {
    // This has to be set before the model is appended: loads then collect in pendingModelLoads and
    // finish when the test calls them.
    deferModelLoads = true;
    FighterView* view = shared().FighterTransformPool->Get(other).view.get();
    view->AppendCharacterModel("1001", "");
    auto* own = Tree(self, Task("SetSkeletonSkinWith", R"({"isTargetSelf": {"value": false}, "target": {"name": "t"},
        "skinName": {"value": "gold"}})"), kTargetVariable);
    Fill(Target(own), {other});
    own->Tick();
    EXPECT_EQ(Result(own), bt::TaskStatus::Success);
    // There is no loaded model to dress yet, so the name is kept by the player until one arrives.
    EXPECT_EQ(view->GetCharacterPlayer()->skeletonSkinKeep(), "gold");
    for (auto& load : pendingModelLoads) load();
    CharacterModel* model = view->GetCharacterPlayer()->GetCharacterModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->skeletonCurrentSkin(), "gold") << "shown once the model has loaded";

    // This tree runs on the other fighter itself, so an empty name that was applied would clear
    // the gold on the same model.
    auto* empty = Tree(other, Task("SetSkeletonSkin", R"({"skinName": {"value": ""}})"));
    empty->Tick();
    EXPECT_EQ(model->skeletonCurrentSkin(), "gold");
}

}  // namespace
}  // namespace tasktest
