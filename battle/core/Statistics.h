#pragma once

#include <string>
#include <vector>

namespace Project::BattleModule {

// The 30 totals of a statistics record, in field order, with their types.
#define BG_STATISTICS_TOTALS(X)                                                             \
    X(double, TotalAppliedAttackDamageToHero) X(double, TotalAppliedSkillDamageToHero)        \
    X(double, TotalAppliedAttackDamageToTroop) X(double, TotalAppliedSkillDamageToTroop)      \
    X(double, TotalNullifiedAttackDamageToHero) X(double, TotalNullifiedSkillDamageToHero)    \
    X(double, TotalNullifiedAttackDamageToTroop) X(double, TotalNullifiedSkillDamageToTroop)  \
    X(double, TotalReceivedAttackDamageFromHero) X(double, TotalReceivedSkillDamageFromHero)  \
    X(double, TotalReceivedAttackDamageFromTroop) X(double, TotalReceivedSkillDamageFromTroop) \
    X(double, TotalInvincibleReducedDamage) X(int, TotalDodgeCount) X(double, TotalDodgedDamage) \
    X(int, TotalImmuneCount) X(double, TotalImmuneDamage) X(double, TotalDefenceReducedDamage) \
    X(double, TotalBuffReducedDamage) X(double, TotalResistanceReducedDamage)                 \
    X(double, TotalClampReducedDamage) X(double, TotalShieldAbsorbedDamage)                   \
    X(double, TotalAppliedHeal) X(double, TotalReducedHeal) X(double, SurviveTime)            \
    X(double, TotalStunnedTime) X(double, TotalSilencedTime) X(double, TotalMoveSlowedTime)   \
    X(double, TotalAttackSlowedTime) X(double, TotalTauntedTime)

// One record per statistics id: the totals, then the same totals while charmed.
struct Statistics {
    std::string statisticsId;
    // The fighters counted; owned by the record, not pooled.
    std::vector<int> Targets;
    int TargetCount = 0;
#define BG_STATISTICS_TOTAL(type, name) type name{};
#define BG_STATISTICS_CHARMED_TOTAL(type, name) type Charmed##name{};
    BG_STATISTICS_TOTALS(BG_STATISTICS_TOTAL)
    BG_STATISTICS_TOTALS(BG_STATISTICS_CHARMED_TOTAL)
#undef BG_STATISTICS_TOTAL
#undef BG_STATISTICS_CHARMED_TOTAL

    static void AutoReset(Statistics& c);
};

}  // namespace Project::BattleModule
