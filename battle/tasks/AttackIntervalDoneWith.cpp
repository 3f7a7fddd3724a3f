#include "battle/tasks/AttackIntervalDoneWith.h"

#include "platform/ecs/World.h"

namespace Project::BattleModule::BehaviourTasks {

void AttackIntervalDoneWith::OnAwakeInherit() {
    if (BindBattle(*this)) AttackIntervalPool = &world()->GetPool<AttackInterval>();
    if (!world()) AttackIntervalPool = nullptr;
    BindEntity(*this);
}

bt::TaskStatus AttackIntervalDoneWith::OnUpdateInherit() {
    const int tested = isTargetSelf.Value() ? entity : target.Value()->Single();
    // A missing fighter or interval reads as an interval of 0; -1 is never looked up.
    ecs::World* bound = world();  // the cached pool lives only as long as the bound world
    if (!bound || !AttackIntervalPool || !bound->IsAlive(tested) || !AttackIntervalPool->Has(tested))
        return bt::TaskStatus::Success;
    return AttackIntervalPool->Get(tested).time <= 0.0f ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
}

void AttackIntervalDoneWith::Reflect(engine::TypeBuilder<AttackIntervalDoneWith>& type) {
    type.Name("Project.BattleModule.BehaviourTasks.AttackIntervalDoneWith").Base<BaseConditional>();
    type.Field("isTargetSelf", &AttackIntervalDoneWith::isTargetSelf);
    type.Field("target", &AttackIntervalDoneWith::target);
}

}  // namespace Project::BattleModule::BehaviourTasks
