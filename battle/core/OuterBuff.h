#pragma once

namespace Project::BattleModule {

// Which buff request(s) an outer-buff definition makes.
enum class OuterBuff : int {
    AddBuffDamageClampAction = 0,
    AddBuffDamageClampInvalidAction = 1,
    AddBuffDodgeDamageAction = 2,
    AddBuffImmuneDamageAction = 3,
    AddBuffIncreaseAggravationAction = 4,
    AddBuffIncreaseATKAction = 5,
    AddBuffIncreaseAttackAction = 6,
    AddBuffIncreaseAttackCriticalAction = 7,
    AddBuffIncreaseAttackCriticalDamageAction = 8,
    AddBuffIncreaseAttackSpeedAction = 9,
    AddBuffIncreaseDEFAction = 10,
    AddBuffIncreaseHPAction = 11,
    AddBuffIncreaseMitigationAction = 12,
    AddBuffIncreaseMoveSpeedAction = 13,
    AddBuffIncreaseReceiveHealAction = 14,
    AddBuffIncreaseResistanceAction = 15,
    AddBuffIncreaseShieldAction = 16,
    AddBuffIncreaseSkillAction = 17,
    AddBuffIncreaseSkillCriticalAction = 18,
    AddBuffIncreaseSkillCriticalDamageAction = 19,
    AddBuffInjuryInvalidAction = 20,
    AddBuffMarkAction = 21,
    AddBuffStackAction = 22,
    AddResistanceBuffMarkAction = 23,
    AddBuffSheetSkillAction = 24,
};

}  // namespace Project::BattleModule
