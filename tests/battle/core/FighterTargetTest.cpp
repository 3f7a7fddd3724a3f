#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/core/SharedFighter.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

struct Step {
    char op;  // '+' add, '-' remove, '=' set Single, 'c' clear
    int id;
};

TEST(FighterTargetTest, MembersKeepTheirPlacesAndReuseTheLastFreed) {
    struct Case {
        std::vector<Step> steps;
        std::vector<int32_t> members;
        int32_t single;
    };
    const std::vector<Case> cases = {
        {{}, {}, -1},
        {{{'+', 7}, {'+', 3}, {'+', 9}, {'-', 3}, {'+', 5}}, {7, 5, 9}, 7},
        {{{'+', 7}, {'+', 3}, {'+', 9}, {'-', 3}, {'+', 5}, {'-', 7}, {'-', 9}, {'+', 1}, {'+', 2}}, {2, 5, 1}, 2},
        {{{'+', 3}, {'+', 9}, {'=', 7}}, {7}, 7},
        {{{'+', 3}, {'+', 9}, {'+', 3}}, {3, 9}, 3},
        {{{'+', 3}, {'+', 9}, {'-', 3}, {'-', 9}, {'+', 4}, {'+', 6}}, {4, 6}, 4},
        {{{'+', 3}, {'c', 0}, {'+', 8}}, {8}, 8},
        {{{'=', -1}}, {-1}, -1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        FighterTarget target;
        for (const Step& s : cases[i].steps) {
            if (s.op == '+') target.Multiple().Add(s.id);
            else if (s.op == '-') target.Multiple().Remove(s.id);
            else if (s.op == '=') target.Single(s.id);
            else target.Multiple().Clear();
        }
        EXPECT_EQ(target.Multiple().ToVector(), cases[i].members) << "case " << i;
        EXPECT_EQ(target.Single(), cases[i].single) << "case " << i;
        EXPECT_EQ(target.Multiple().Count(), cases[i].members.size()) << "case " << i;
    }
}

TEST(FighterTargetTest, TextFormAndBulkOperations) {
    FighterTarget target;
    EXPECT_EQ(target.ToString(), "[]");
    for (int id : {12, 5, 8, 3}) target.Multiple().Add(id);
    EXPECT_EQ(target.ToString(), "[12583]");
    EXPECT_EQ(target.Multiple().RemoveWhere([](int id) { return id % 2 == 0; }), 2u);  // frees 12's place, then 8's
    target.Multiple().Add(20);  // takes 8's place, the most recently freed
    target.Multiple().Add(21);  // then 12's
    EXPECT_EQ(target.Multiple().ToVector(), (std::vector<int32_t>{21, 5, 20, 3}));
    target.Multiple().RemoveAll({5, 99, 3});
    EXPECT_EQ(target.Multiple().ToVector(), (std::vector<int32_t>{21, 20}));
    FighterTarget other;
    other.Multiple().AddAll(target.Multiple());
    EXPECT_EQ(other.Multiple().ToVector(), (std::vector<int32_t>{21, 20}));
}

class SharedFighterTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterVariableKinds();
    }
    void TearDown() override { engine::Application::Reset(); }

    bt::BehaviorTree* Tree(const std::string& json) {
        auto* tree = engine::GameObject::Create("Tree")->AddComponent<bt::BehaviorTree>();
        tree->SetAsset(bt::BehaviorTreeAsset::FromJson(json));
        return tree;
    }
};

TEST_F(SharedFighterTest, ConversionsCopyTargetsAndShareLists) {
    FighterTarget target;
    target.Multiple().Add(4);
    SharedFighter converted = MakeSharedFighter(target);
    target.Multiple().Add(9);
    EXPECT_EQ(converted.Value()->ToString(), "[4]");

    auto list = std::make_shared<std::vector<int32_t>>();
    SharedIntList ids = MakeSharedIntList(list);
    list->push_back(3);
    EXPECT_EQ(ids.Value()->size(), 1u);

    SharedIntList none;
    EXPECT_EQ(none.Value(), nullptr);
    EnsureList(none).push_back(1);
    EXPECT_EQ(none.Value()->size(), 1u);
}

TEST_F(SharedFighterTest, TreesNameTheKindsAndSetByNameSharesTheTarget) {
    auto* a = Tree(R"({"variables": [{"name": "t", "kind": "SharedFighter", "value": [5, 6]},
                                     {"name": "ids", "kind": "SharedIntList", "value": [1, 2]},
                                     {"name": "empty", "kind": "SharedIntList"}]})");
    auto* b = Tree(R"({"variables": [{"name": "t", "kind": "SharedFighter"}]})");
    auto ta = a->GetVariable<SharedFighterKind>("t");
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(ta->Value()->ToString(), "[56]");
    EXPECT_EQ(*a->GetVariable<SharedIntListKind>("ids")->Value(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(a->GetVariable<SharedIntListKind>("empty")->Value(), nullptr);
    EXPECT_EQ(b->GetVariable<SharedFighterKind>("t")->Value()->Multiple().Count(), 0u);

    b->SetVariable("t", a->GetVariable("t"));
    b->GetVariable<SharedFighterKind>("t")->Value()->Multiple().Add(7);
    EXPECT_EQ(ta->Value()->ToString(), "[567]");
}

}  // namespace
}  // namespace Project::BattleModule::BehaviourTasks
