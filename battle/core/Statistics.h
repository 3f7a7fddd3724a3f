#pragma once

#include <string>
#include <vector>

namespace Project::BattleModule {

// One record per statistics id: the totals, then the same totals while charmed.
struct Statistics {
    std::string statisticsId;
    // The fighters counted; owned by the record, not pooled.
    std::vector<int> Targets;
    int TargetCount = 0;

    double TotalAppliedAttackDamageToHero = 0;
    double TotalAppliedSkillDamageToHero = 0;
    double TotalAppliedAttackDamageToTroop = 0;
    double TotalAppliedSkillDamageToTroop = 0;
    double TotalNullifiedAttackDamageToHero = 0;
    double TotalNullifiedSkillDamageToHero = 0;
    double TotalNullifiedAttackDamageToTroop = 0;
    double TotalNullifiedSkillDamageToTroop = 0;
    double TotalReceivedAttackDamageFromHero = 0;
    double TotalReceivedSkillDamageFromHero = 0;
    double TotalReceivedAttackDamageFromTroop = 0;
    double TotalReceivedSkillDamageFromTroop = 0;
    double TotalInvincibleReducedDamage = 0;
    int TotalDodgeCount = 0;
    double TotalDodgedDamage = 0;
    int TotalImmuneCount = 0;
    double TotalImmuneDamage = 0;
    double TotalDefenceReducedDamage = 0;
    double TotalBuffReducedDamage = 0;
    double TotalResistanceReducedDamage = 0;
    double TotalClampReducedDamage = 0;
    double TotalShieldAbsorbedDamage = 0;
    double TotalAppliedHeal = 0;
    double TotalReducedHeal = 0;
    double SurviveTime = 0;
    double TotalStunnedTime = 0;
    double TotalSilencedTime = 0;
    double TotalMoveSlowedTime = 0;
    double TotalAttackSlowedTime = 0;
    double TotalTauntedTime = 0;

    double CharmedTotalAppliedAttackDamageToHero = 0;
    double CharmedTotalAppliedSkillDamageToHero = 0;
    double CharmedTotalAppliedAttackDamageToTroop = 0;
    double CharmedTotalAppliedSkillDamageToTroop = 0;
    double CharmedTotalNullifiedAttackDamageToHero = 0;
    double CharmedTotalNullifiedSkillDamageToHero = 0;
    double CharmedTotalNullifiedAttackDamageToTroop = 0;
    double CharmedTotalNullifiedSkillDamageToTroop = 0;
    double CharmedTotalReceivedAttackDamageFromHero = 0;
    double CharmedTotalReceivedSkillDamageFromHero = 0;
    double CharmedTotalReceivedAttackDamageFromTroop = 0;
    double CharmedTotalReceivedSkillDamageFromTroop = 0;
    double CharmedTotalInvincibleReducedDamage = 0;
    int CharmedTotalDodgeCount = 0;
    double CharmedTotalDodgedDamage = 0;
    int CharmedTotalImmuneCount = 0;
    double CharmedTotalImmuneDamage = 0;
    double CharmedTotalDefenceReducedDamage = 0;
    double CharmedTotalBuffReducedDamage = 0;
    double CharmedTotalResistanceReducedDamage = 0;
    double CharmedTotalClampReducedDamage = 0;
    double CharmedTotalShieldAbsorbedDamage = 0;
    double CharmedTotalAppliedHeal = 0;
    double CharmedTotalReducedHeal = 0;
    double CharmedSurviveTime = 0;
    double CharmedTotalStunnedTime = 0;
    double CharmedTotalSilencedTime = 0;
    double CharmedTotalMoveSlowedTime = 0;
    double CharmedTotalAttackSlowedTime = 0;
    double CharmedTotalTauntedTime = 0;

    // Every field back to its initial value; the id and target list keep their storage.
    static void AutoReset(Statistics& c);
};

}  // namespace Project::BattleModule
