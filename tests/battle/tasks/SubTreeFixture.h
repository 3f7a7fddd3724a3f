#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/core/GameObject.h"

namespace tasktest {

// The sub-tree's one task: hands its tree to `onRun` at every update and succeeds.
class SubTreeProbe : public bt::Action {
public:
    static inline std::function<void(bt::BehaviorTree&)> onRun;
    bt::TaskStatus OnUpdate() override {
        if (onRun) onRun(*Owner());
        return bt::TaskStatus::Success;
    }
    static void Reflect(engine::TypeBuilder<SubTreeProbe>& type) { type.Name("Test.SubTreeProbe").Base<bt::Action>(); }
};

// Fighters whose tree holds a sub-tree: a child object "Sub" of the behaviour template with a
// tree of one probe. The owner's task names it as {"ref": "Sub", "component": "bt.BehaviorTree"}.
class SubTreeFixture : public TaskFixture {
protected:
    static constexpr const char* kSubTree = R"({"ref": "Sub", "component": "bt.BehaviorTree"})";

    void SetUp() override {
        TaskFixture::SetUp();
        engine::TypeRegistry::BuiltIn().Register<SubTreeProbe>();
        SubTreeProbe::onRun = [this](bt::BehaviorTree& sub) { runs.push_back(&sub); };
    }
    void TearDown() override {
        SubTreeProbe::onRun = nullptr;
        TaskFixture::TearDown();
    }

    // The fighter's tree (root task and variables as JSON) with a sub-tree of those variables.
    bt::BehaviorTree* TreeWithSub(int fighter, const std::string& root, const std::string& variables = "[]",
                                  const std::string& subVariables = "[]") {
        FighterView* view = shared().FighterTransformPool->Get(fighter).view.get();
        const std::string name = "SubTree" + std::to_string(fighter) + "_" + std::to_string(++made);
        auto tpl = engine::ObjectTemplate::FromJson(
            R"({"name": ")" + name + R"(", "components": [{"type": "bt.BehaviorTree", "fields": {"tree": {"variables": )" +
            variables + R"(, "root": )" + root +
            R"(}}}], "children": [{"name": "Sub", "components": [{"type": "bt.BehaviorTree", "fields": {"tree": {"variables": )" +
            subVariables + R"(, "root": {"type": "Test.SubTreeProbe"}}}}]}]})");
        keptTemplates.push_back(tpl);
        view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(tpl.get()), nullptr);
        view->EnableFighterBehaviour();
        view->GetBehaviorTree()->SetRestartWhenComplete(true);
        return view->GetBehaviorTree();
    }
    // The sub-tree that the owner's template holds.
    static bt::BehaviorTree* SubOf(bt::BehaviorTree* owner) {
        auto trees = owner->gameObject()->GetComponentsInChildren<bt::BehaviorTree>(true);
        return trees.size() > 1 ? trees[1] : nullptr;
    }
    template <class K>
    static auto ValueOf(bt::BehaviorTree& tree, const std::string& name) {
        auto variable = tree.GetVariable<K>(name);
        EXPECT_NE(variable, nullptr) << name;
        return variable ? variable->Value() : typename K::Type{};
    }

    // The sub-trees ticked, in order.
    std::vector<bt::BehaviorTree*> runs;
    int made = 0;
};

}  // namespace tasktest
