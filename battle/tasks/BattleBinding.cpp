#include "battle/tasks/BattleBinding.h"

#include "battle/core/BattleTags.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/SharedData.h"
#include "battle/view/fighters/IBattleWorld.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule::BehaviourTasks {

bool BattleBinding::BindBattle(const bt::Task& task) {
    if (battleWorld) return false;
    world_ = nullptr;
    sharedData_ = nullptr;
    bt::BehaviorTree* tree = task.Owner();
    auto variable = tree ? tree->GetVariable("world") : nullptr;
    engine::Object* object = variable ? engine::ObjectFromValue(variable->GetValue()) : nullptr;
    auto* battle = dynamic_cast<IBattleWorld*>(object);
    if (!battle) {
        battleWorld = nullptr;
        return false;
    }
    battleWorld = engine::Ref<engine::Object>(object);
    world_ = battle->GetEcsWorld();
    sharedData_ = battle->GetSharedData();
    return world_ != nullptr;
}

void BattleBinding::BindEntity(const bt::Task& task) {
    bt::BehaviorTree* tree = task.Owner();
    auto variable = tree ? tree->GetVariable<bt::IntKind>("entity") : nullptr;
    entity = variable ? variable->Value() : -1;
}

IBattleWorld* BattleBinding::GetBattleWorld() const { return dynamic_cast<IBattleWorld*>(battleWorld.get()); }

bool BattleBinding::IsEntityFighterAndAlive(int id) const {
    ecs::World* bound = world();
    if (!bound || !bound->IsAlive(id)) return false;
    const auto* pool = sharedData_ ? sharedData_->FighterTransformPool : nullptr;  // fetched when set-up cached none
    return (pool ? *pool : bound->GetPool<FighterTransform>()).Has(id);
}

bool BattleBinding::IsEntityCharacterAndAlive(int id) const {
    ecs::World* bound = world();
    if (!bound || !bound->IsAlive(id)) return false;
    const auto* pool = sharedData_ ? sharedData_->TagCharacterPool : nullptr;
    return (pool ? *pool : bound->GetPool<TagCharacter>()).Has(id);
}

}  // namespace Project::BattleModule::BehaviourTasks
