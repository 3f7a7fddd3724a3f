#include "battle/tasks/buffs/RegisterBuffTasks.h"

#include "battle/tasks/buffs/BuffConditionTasks.h"
#include "battle/tasks/buffs/BuffRequestTasks.h"
#include "battle/tasks/buffs/BuffStateTasks.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterBuffTasks(engine::TypeRegistry& registry) {
#define BG_REGISTER_STAT_BUFF_ACTION(Kind) registry.Register<AddBuffIncrease##Kind##Action>();
    BG_STAT_BUFF_TASK_KINDS(BG_REGISTER_STAT_BUFF_ACTION)
#undef BG_REGISTER_STAT_BUFF_ACTION
    registry.Register<AddBuffIncreaseResistanceAction>();
    registry.Register<AddBuffIncreaseShieldAction>();
    registry.Register<AddBuffIncreaseMitigationAction>();
    registry.Register<AddBuffIncreaseAggravationAction>();
    registry.Register<AddBuffDodgeDamageAction>();
    registry.Register<AddBuffImmuneDamageAction>();
    registry.Register<AddBuffDamageClampAction>();
    registry.Register<AddBuffDamageClampInvalidAction>();
    registry.Register<AddBuffLockHPAction>();
    registry.Register<AddBuffDamageThresholdGuardAction>();
    registry.Register<AddBuffInjuryInvalidAction>();
    registry.Register<AddBuffMarkAction>();
    registry.Register<AddResistanceBuffMarkAction>();
    registry.Register<AddBuffStackAction>();
    registry.Register<AddBuffSheetSkillAction>();

    registry.Register<GetBuffMarkSourcer>();
    registry.Register<RemoveBuffMarkAction>();
    registry.Register<WriteBuffDataStorageAction>();
    registry.Register<ReadBuffDataStorageAction>();
    registry.Register<CombineEntityUniqueName>();

#define BG_REGISTER_HAS_BUFF(Kind) registry.Register<HasBuff##Kind>();
    BG_HAS_BUFF_TASK_KINDS(BG_REGISTER_HAS_BUFF)
#undef BG_REGISTER_HAS_BUFF
    registry.Register<HasBuffMark>();
}

}  // namespace Project::BattleModule::BehaviourTasks
