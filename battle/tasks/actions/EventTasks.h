#pragma once

#include <memory>

#include "battle/core/SharedFighter.h"
#include "battle/tasks/AttackIntervalDoneWith.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BaseConditional.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// Schedules a named event with up to three arguments for the tree of the own fighter (plain
// twin) or of the own fighter or each member of sender (With twin; members are not tested,
// the delivery drops gone fighters). The delay is in battle seconds. Success always.
template <bool With>
class DelaySendEventTask : public BattleTask<BaseAction> {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter sender;
    bt::SharedString eventName;
    bt::SharedFloat delayTime;
    // Any kind; absent or none is not given (a null argument).
    std::shared_ptr<bt::SharedVariable> argument1;
    std::shared_ptr<bt::SharedVariable> argument2;
    std::shared_ptr<bt::SharedVariable> argument3;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<DelaySendEventTask>& type);

private:
    void Request(int fighter);
};
using DelaySendEvent = DelaySendEventTask<false>;
using DelaySendEventWith = DelaySendEventTask<true>;

// Whether a hero casts its first active skill by itself: enemy heroes always (also phantoms
// in the plain twin), player heroes while the player's auto-cast setting is on.
template <bool With>
class IsAutoCastSkill01Task : public BattleTask<BaseConditional> {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<IsAutoCastSkill01Task>& type);
};
using IsAutoCastSkill01 = IsAutoCastSkill01Task<false>;
using IsAutoCastSkill01With = IsAutoCastSkill01Task<true>;

// AttackIntervalDoneWith on the own fighter only.
class AttackIntervalDone : public AttackIntervalDoneWith {
public:
    static void Reflect(engine::TypeBuilder<AttackIntervalDone>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
