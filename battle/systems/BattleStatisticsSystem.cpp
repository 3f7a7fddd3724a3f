/*
 * Folds one tick of FighterMonitor values into the Statistics group that lists the fighter as a
 * target. Visit walks the group's Targets and hands each living member's monitor to AddMonitor,
 * which picks the plain or the charmed side of each total by the member's IsCharmed flag. Damage,
 * heal and status totals are driven by rows of member pointers, while dodges, immunities and
 * survival time are handled apart. Sums are kept in double although the monitors supply float.
 * CheckFighterDeathSystem takes a fighter out of Targets when it writes its death note.
 */
#include "battle/systems/BattleStatisticsSystem.h"

#include "battle/core/SharedData.h"

namespace Project::BattleModule {
namespace {

using MonitorValue = float FighterMonitor::*;
using Total = double Statistics::*;

// A monitor accumulator and the plain and charmed totals it is added to.
struct TotalRow {
    // Pointers to members rather than values, so one loop can apply the row to whichever monitor
    // and group it is given.
    MonitorValue value;
    Total total;
    Total charmedTotal;
};

// Pairing is by hand: a row naming the wrong member still compiles, because the types match, and
// would book the amount under another total.
constexpr TotalRow kTotals[] = {
    {&FighterMonitor::AppliedAttackDamageToHero, &Statistics::TotalAppliedAttackDamageToHero,
     &Statistics::CharmedTotalAppliedAttackDamageToHero},
    {&FighterMonitor::AppliedSkillDamageToHero, &Statistics::TotalAppliedSkillDamageToHero,
     &Statistics::CharmedTotalAppliedSkillDamageToHero},
    {&FighterMonitor::AppliedAttackDamageToTroop, &Statistics::TotalAppliedAttackDamageToTroop,
     &Statistics::CharmedTotalAppliedAttackDamageToTroop},
    {&FighterMonitor::AppliedSkillDamageToTroop, &Statistics::TotalAppliedSkillDamageToTroop,
     &Statistics::CharmedTotalAppliedSkillDamageToTroop},
    {&FighterMonitor::NullifiedAttackDamageToHero, &Statistics::TotalNullifiedAttackDamageToHero,
     &Statistics::CharmedTotalNullifiedAttackDamageToHero},
    {&FighterMonitor::NullifiedSkillDamageToHero, &Statistics::TotalNullifiedSkillDamageToHero,
     &Statistics::CharmedTotalNullifiedSkillDamageToHero},
    {&FighterMonitor::NullifiedAttackDamageToTroop, &Statistics::TotalNullifiedAttackDamageToTroop,
     &Statistics::CharmedTotalNullifiedAttackDamageToTroop},
    {&FighterMonitor::NullifiedSkillDamageToTroop, &Statistics::TotalNullifiedSkillDamageToTroop,
     &Statistics::CharmedTotalNullifiedSkillDamageToTroop},
    {&FighterMonitor::ReceivedAttackDamageFromHero, &Statistics::TotalReceivedAttackDamageFromHero,
     &Statistics::CharmedTotalReceivedAttackDamageFromHero},
    {&FighterMonitor::ReceivedSkillDamageFromHero, &Statistics::TotalReceivedSkillDamageFromHero,
     &Statistics::CharmedTotalReceivedSkillDamageFromHero},
    {&FighterMonitor::ReceivedAttackDamageFromTroop, &Statistics::TotalReceivedAttackDamageFromTroop,
     &Statistics::CharmedTotalReceivedAttackDamageFromTroop},
    {&FighterMonitor::ReceivedSkillDamageFromTroop, &Statistics::TotalReceivedSkillDamageFromTroop,
     &Statistics::CharmedTotalReceivedSkillDamageFromTroop},
    {&FighterMonitor::InvincibleReducedDamage, &Statistics::TotalInvincibleReducedDamage,
     &Statistics::CharmedTotalInvincibleReducedDamage},
    {&FighterMonitor::DefenceReducedDamage, &Statistics::TotalDefenceReducedDamage,
     &Statistics::CharmedTotalDefenceReducedDamage},
    {&FighterMonitor::BuffReducedDamage, &Statistics::TotalBuffReducedDamage, &Statistics::CharmedTotalBuffReducedDamage},
    {&FighterMonitor::ResistanceReducedDamage, &Statistics::TotalResistanceReducedDamage,
     &Statistics::CharmedTotalResistanceReducedDamage},
    {&FighterMonitor::ClampReducedDamage, &Statistics::TotalClampReducedDamage,
     &Statistics::CharmedTotalClampReducedDamage},
    {&FighterMonitor::ShieldAbsorbedDamage, &Statistics::TotalShieldAbsorbedDamage,
     &Statistics::CharmedTotalShieldAbsorbedDamage},
    {&FighterMonitor::AppliedHeal, &Statistics::TotalAppliedHeal, &Statistics::CharmedTotalAppliedHeal},
    // The heal a member received is booked as reduced heal.
    {&FighterMonitor::ReceivedHeal, &Statistics::TotalReducedHeal, &Statistics::CharmedTotalReducedHeal},
};

// A status flag and the plain and charmed times it adds to.
struct StatusRow {
    bool FighterMonitor::*flag;
    Total time;
    Total charmedTime;
};

// Kept out of the table below because a stun ends the status count for the tick.
constexpr StatusRow kStunned = {&FighterMonitor::IsStunned, &Statistics::TotalStunnedTime,
                                &Statistics::CharmedTotalStunnedTime};
// Counted only while the member is not stunned.
constexpr StatusRow kOtherStatuses[] = {
    {&FighterMonitor::IsSilenced, &Statistics::TotalSilencedTime, &Statistics::CharmedTotalSilencedTime},
    {&FighterMonitor::IsMoveSlowed, &Statistics::TotalMoveSlowedTime, &Statistics::CharmedTotalMoveSlowedTime},
    {&FighterMonitor::IsAttackSlowed, &Statistics::TotalAttackSlowedTime, &Statistics::CharmedTotalAttackSlowedTime},
    {&FighterMonitor::IsTaunted, &Statistics::TotalTauntedTime, &Statistics::CharmedTotalTauntedTime},
};

void AddMonitor(Statistics& statistics, const FighterMonitor& monitor, bool charmed, double deltaTime) {
    for (const TotalRow& row : kTotals) {
        // Only one of the two totals grows per member, so plain and charmed have to be added
        // together for a full sum.
        statistics.*(charmed ? row.charmedTotal : row.total) += static_cast<double>(monitor.*row.value);
    }
    // The count rises by one per member and tick with the flag set; the damage is added in full.
    if (monitor.IsDodged) {
        (charmed ? statistics.CharmedTotalDodgeCount : statistics.TotalDodgeCount) += 1;
        (charmed ? statistics.CharmedTotalDodgedDamage : statistics.TotalDodgedDamage) +=
            static_cast<double>(monitor.DodgedDamage);
    }
    if (monitor.IsImmune) {
        (charmed ? statistics.CharmedTotalImmuneCount : statistics.TotalImmuneCount) += 1;
        (charmed ? statistics.CharmedTotalImmuneDamage : statistics.TotalImmuneDamage) +=
            static_cast<double>(monitor.ImmuneDamage);
    }
    // This returns, so code placed after it is skipped for stunned members: one both stunned and
    // silenced for a 0.05 tick adds 0.05 stunned time and no silenced time.
    if (monitor.*kStunned.flag) {
        statistics.*(charmed ? kStunned.charmedTime : kStunned.time) += deltaTime;
        return;
    }
    for (const StatusRow& row : kOtherStatuses) {
        if (monitor.*row.flag) statistics.*(charmed ? row.charmedTime : row.time) += deltaTime;
    }
}

}  // namespace

void BattleStatisticsSystem::Visit(int, Statistics& statistics) {
    const double deltaTime = static_cast<double>(sharedData->deltaTime);
    // Survival time belongs to the group, not to its members: with three plain and one charmed
    // member alive and a tick of 0.05, SurviveTime and CharmedSurviveTime each grow by 0.05.
    // Status times are per member, so two stunned plain ones add 0.1.
    bool countedPlain = false;
    bool countedCharmed = false;
    for (const int target : statistics.Targets) {
        // A target may be gone or carry no monitor; it is skipped, and a group with no such member
        // left gains no survival time. The alive test comes first so the pool is asked only about
        // a living entity.
        if (!world->IsAlive(target) || !fighterMonitorPool->Has(target)) continue;
        const FighterMonitor& monitor = fighterMonitorPool->Get(target);
        AddMonitor(statistics, monitor, monitor.IsCharmed, deltaTime);
        (monitor.IsCharmed ? countedCharmed : countedPlain) = true;
    }
    if (countedPlain) statistics.SurviveTime += deltaTime;
    if (countedCharmed) statistics.CharmedSurviveTime += deltaTime;
}

}  // namespace Project::BattleModule
