/*
 * Makes the buff tasks known to the type registry, one Register call per concrete class. The calls
 * fall into three groups: actions that add buffs, actions that work on existing buff state, and
 * conditions that test for a buff. The included task headers supply the class definitions that the
 * template calls name.
 */
#include "battle/tasks/buffs/RegisterBuffTasks.h"

#include "battle/tasks/buffs/BuffConditionTasks.h"
#include "battle/tasks/buffs/BuffRequestTasks.h"
#include "battle/tasks/buffs/BuffStateTasks.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterBuffTasks(engine::TypeRegistry& registry) {
    // The first twelve calls follow BG_STAT_BUFF_TASK_KINDS in its order, so X(ATK) pairs with
    // AddBuffIncreaseATKAction and X(ReceiveHeal) with the last of them. They are written out by
    // hand, so a kind added to that list also needs a line here.
    registry.Register<AddBuffIncreaseATKAction>();
    registry.Register<AddBuffIncreaseDEFAction>();
    registry.Register<AddBuffIncreaseHPAction>();
    registry.Register<AddBuffIncreaseMoveSpeedAction>();
    registry.Register<AddBuffIncreaseAttackAction>();
    registry.Register<AddBuffIncreaseAttackSpeedAction>();
    registry.Register<AddBuffIncreaseAttackCriticalAction>();
    registry.Register<AddBuffIncreaseAttackCriticalDamageAction>();
    registry.Register<AddBuffIncreaseSkillAction>();
    registry.Register<AddBuffIncreaseSkillCriticalAction>();
    registry.Register<AddBuffIncreaseSkillCriticalDamageAction>();
    registry.Register<AddBuffIncreaseReceiveHealAction>();
    // From here on the add actions lie outside the stat kind list, so that macro gives no hint
    // when one of them is missing.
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

    // The five actions declared in BuffStateTasks.h; a new class there needs its own call in this
    // group.
    registry.Register<GetBuffMarkSourcer>();
    registry.Register<RemoveBuffMarkAction>();
    registry.Register<WriteBuffDataStorageAction>();
    registry.Register<ReadBuffDataStorageAction>();
    registry.Register<CombineEntityUniqueName>();

    // These conditions mirror BG_HAS_BUFF_TASK_KINDS entry by entry, from DodgeAttackDamage to
    // IncreaseRangedMitigation. Keeping the same order makes a gap easy to spot when the two are
    // compared.
    registry.Register<HasBuffDodgeAttackDamage>();
    registry.Register<HasBuffDodgeSkillDamage>();
    registry.Register<HasBuffDodgeAttackAndSkillDamage>();
    registry.Register<HasBuffImmuneAttackDamage>();
    registry.Register<HasBuffImmuneSkillDamage>();
    registry.Register<HasBuffImmuneAttackAndSkillDamage>();
    registry.Register<HasBuffIncreaseATK>();
    registry.Register<HasBuffIncreaseDEF>();
    registry.Register<HasBuffIncreaseHP>();
    registry.Register<HasBuffIncreaseMoveSpeed>();
    registry.Register<HasBuffIncreaseAttack>();
    registry.Register<HasBuffIncreaseAttackSpeed>();
    registry.Register<HasBuffIncreaseAttackCritical>();
    registry.Register<HasBuffIncreaseAttackCriticalDamage>();
    registry.Register<HasBuffIncreaseSkill>();
    registry.Register<HasBuffIncreaseSkillCritical>();
    registry.Register<HasBuffIncreaseSkillCriticalDamage>();
    registry.Register<HasBuffIncreaseReceiveHeal>();
    registry.Register<HasBuffIncreaseAttackMitigation>();
    registry.Register<HasBuffIncreaseAttackMeleeMitigation>();
    registry.Register<HasBuffIncreaseAttackRangedMitigation>();
    registry.Register<HasBuffIncreaseSkillMitigation>();
    registry.Register<HasBuffIncreaseSkillMeleeMitigation>();
    registry.Register<HasBuffIncreaseSkillRangedMitigation>();
    registry.Register<HasBuffIncreaseMeleeMitigation>();
    registry.Register<HasBuffIncreaseRangedMitigation>();
    // The mark condition is not one of the listed kinds, so it stands apart at the end and must be
    // kept when the calls above are matched against the macro.
    registry.Register<HasBuffMark>();
}

}  // namespace Project::BattleModule::BehaviourTasks
