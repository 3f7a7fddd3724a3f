#pragma once

#include <memory>
#include <string>

#include "foundation/IPlayerConfig.h"
#include "battle/core/PositionCellTags.h"
#include "battle/systems/CombatFixture.h"
#include "battle/tasks/BehaviourHelper.h"
#include "platform/core/Transform.h"

namespace tasktest {

using namespace Project;
using namespace Project::BattleModule;
using namespace Project::BattleModule::BehaviourTasks;

inline std::string Task(const std::string& name, const std::string& fields = "{}") {
    return R"({"type": "Project.BattleModule.BehaviourTasks.)" + name + R"(", "fields": )" + fields + "}";
}

class AutoCastConfig final : public IPlayerConfig {
public:
    bool autoCast = false;
    std::string GetCurrentLocalizationName() override { return "en"; }
    bool IsPlayBattleEffect() override { return true; }
    bool IsUseIntelligentView() override { return false; }
    bool IsAutoCastAcitveSkill() override { return autoCast; }
};

// The combat fixture with the task library registered, fighters standing on the grid and
// trees built from inline descriptions that name the tasks.
class TaskFixture : public combattest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        BehaviourHelper::ResetForTests();
        shared().playerConfig = config;
        shared().separateDeltaTime = shared().deltaTime * static_cast<float>(shared().updateSeparateCount);
    }

    // A fighter with a view at (x, 0, z), both space tags and its position cell.
    int Standing(Party party, float x, float z, bool hero = false) {
        const int e = Fighter(party, 1000.0f, 100.0f, 0.0f, hero);
        shared().TagSpaceCombatPool->Add(e);
        shared().TagSpaceAffectPool->Add(e);
        ecs().GetPool<AttackInterval>().Add(e);
        FighterView* view = AttachView(e);
        view->transformCached()->SetPosition({x, 0.0f, z});
        BattleHelper::CheckPositionCell(shared(), e);
        return e;
    }
    void MoveTo(int fighter, float x, float z) {
        shared().FighterTransformPool->Get(fighter).transform->SetPosition({x, 0.0f, z});
        BattleHelper::CheckPositionCell(shared(), fighter);
    }
    glm::vec3 Position(int fighter) { return shared().FighterTransformPool->Get(fighter).transform->position(); }

    // Gives the fighter's view a tree: variables (a JSON array) and a root task.
    bt::BehaviorTree* Tree(int fighter, const std::string& root, const std::string& variables = "[]") {
        FighterView* view = shared().FighterTransformPool->Get(fighter).view.get();
        auto tpl = TreeTemplate("Tree" + std::to_string(fighter), R"({"variables": )" + variables + R"(, "root": )" + root + "}");
        view->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(tpl.get()), nullptr);
        view->EnableFighterBehaviour();
        view->GetBehaviorTree()->SetRestartWhenComplete(true);  // each Tick runs the root again
        return view->GetBehaviorTree();
    }
    // The root's last result (the trees restart, so the tree's own status reads Running).
    static bt::TaskStatus Result(bt::BehaviorTree* tree) { return tree->RootTask()->LastStatus(); }
    FighterTarget& Target(bt::BehaviorTree* tree, const std::string& name = "t") {
        return *tree->GetVariable<SharedFighterKind>(name)->Value();
    }
    static void Fill(FighterTarget& target, std::initializer_list<int> ids) {
        target.Multiple().Clear();
        for (int id : ids) target.Multiple().Add(id);
    }
    template <class T>
    T& Get(int entity) { return ecs().GetPool<T>().Get(entity); }
    // Requests of a kind, in entity order.
    std::vector<int> Requests() {
        std::vector<int> out;
        for (int e = 0; e < 4096; ++e)
            if (ecs().IsAlive(e) && shared().DealDamagePool->Has(e)) out.push_back(e);
        return out;
    }

    std::shared_ptr<AutoCastConfig> config = std::make_shared<AutoCastConfig>();
};

inline const char* kTargetVariable = R"([{"name": "t", "kind": "SharedFighter"}])";

}  // namespace tasktest
