/*
 * Fills in the context a script works with. CreateScript calls Inject after construction, so the
 * fields still hold their defaults inside a script's constructor.
 */
#include "battle/tasks/scripts/ScriptContext.h"

#include "battle/view/fighters/IBattleWorld.h"
#include "platform/behavior/BehaviorTree.h"

namespace Project::BattleModule::BehaviourTasks {

void ScriptContext::Inject(bt::BehaviorTree* owner, engine::Object* battleWorld, int entity) {
    _owner = engine::Ref<bt::BehaviorTree>(owner);
    _battleWorld = engine::Ref<engine::Object>(battleWorld);
    // Reset first, so that a repeated Inject without a usable battle world does not keep the
    // pointers of the previous one.
    _ecsWorld = nullptr;
    _sharedData = nullptr;
    if (auto* battle = dynamic_cast<IBattleWorld*>(_battleWorld.get())) {
        _ecsWorld = battle->GetEcsWorld();
        _sharedData = battle->GetSharedData();
    }
    _entity = entity;
}

}  // namespace Project::BattleModule::BehaviourTasks
