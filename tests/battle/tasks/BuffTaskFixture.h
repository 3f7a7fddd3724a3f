#pragma once

#include <string>
#include <vector>

#include "TaskFixture.h"
#include "battle/world/BattleSystemList.h"
#include "battle/core/BuffComponents.h"
#include "battle/core/SpecialBuffComponents.h"

namespace tasktest {

// The task fixture with the 89 buff systems at their places, so requests written by a tree are
// applied by the next Tick.
class BuffTaskFixture : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        for (const BattleSystemList::Entry& entry : BattleSystemList::Entries()) {
            if (entry.family == BattleSystemList::Family::Buff) AddAt(entry.runPosition, entry.make({}));
        }
    }

    // The live entities holding T, in id order.
    template <class T>
    std::vector<int> With() {
        std::vector<int> out;
        auto& pool = ecs().GetPool<T>();
        for (int e = 0; e < 4096; ++e)
            if (ecs().IsAlive(e) && pool.Has(e)) out.push_back(e);
        return out;
    }
    // The target list beside a request, empty when it has none.
    std::vector<int> ListOf(int request) {
        auto& lists = ecs().GetPool<TargetEntities>();
        if (!lists.Has(request) || lists.Get(request).Targets == nullptr) return {};
        return *lists.Get(request).Targets;
    }
    // A tree on `self` running one task with the target variable "t" set to `targets`.
    bt::BehaviorTree* Run(int self, const std::string& task, std::initializer_list<int> targets,
                          const std::string& variables = kTargetVariable) {
        auto* tree = Tree(self, task, variables);
        Fill(Target(tree), targets);
        tree->Tick();
        return tree;
    }
};

}  // namespace tasktest
