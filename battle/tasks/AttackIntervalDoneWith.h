#pragma once

#include "battle/core/FighterComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseConditional.h"
#include "battle/tasks/BattleBinding.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule::BehaviourTasks {

// Success when the tested fighter's normal attack is ready (AttackInterval.time <= 0, or no
// AttackInterval at all); Failure while it counts down (also for a time that is not a number).
class AttackIntervalDoneWith : public BaseConditional, protected BattleBinding {
public:
    // Test the tree's own fighter, else the first member of target.
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;

    AttackIntervalDoneWith() = default;

    void OnAwakeInherit() override;
    bt::TaskStatus OnUpdateInherit() override;

    static void Reflect(engine::TypeBuilder<AttackIntervalDoneWith>& type);

private:
    ecs::Pool<AttackInterval>* AttackIntervalPool = nullptr;
};

}  // namespace Project::BattleModule::BehaviourTasks
