/*
 * Works through the pending hit requests, carrying each one's interim amounts in a HitOutcome from
 * the dodge and immune checks through the damage sums to the HP write and the report. Results go
 * back into the DealDamage component, so the order of the steps matters: each reads what the one
 * before it wrote. A dodged or immune hit skips the HP step but is still reported, with the amount
 * it would have dealt. The damageResult field leaves out the party and enrage factors, which are
 * multiplied in only when HP is about to change.
 */
#include "battle/systems/DealDamageSystem.h"

#include <cmath>
#include <cstdint>

#include "battle/core/BattleMath.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/systems/InterveneRecords.h"
#include "platform/core/FloatToInt.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

// Whether the fighter's buff list of a speed kind holds a live buff whose own (inner) part slows.
template <class Aggregate, class Data>
bool HasSlowingBuff(ecs::Pool<Aggregate>& aggregates, ecs::Pool<Data>& datas, int fighter) {
    if (!aggregates.Has(fighter)) return false;
    const IntList* list = aggregates.Get(fighter).list;
    if (list == nullptr) return false;
    // One slowing buff is enough. Ids whose data component is gone are skipped, and the outer part
    // of a buff is not looked at.
    for (const int buff : *list) {
        if (datas.Has(buff) && datas.Get(buff).increase_inner < 0.0f) return true;
    }
    return false;
}

// Either bit alone counts as stunned.
constexpr int kStunnedBits = static_cast<int>(BuffMarkStatus::CannotAct) | static_cast<int>(BuffMarkStatus::CannotActLv2);

}  // namespace

// Requests that already carry RemoveIntervene are left out, so a hit that waits for removal is not
// dealt a second time.
ecs::Filter& DealDamageSystem::MakeFilter() {
    return world->Filter<DealDamage>().Exclude<RemoveIntervene>().End();
}

// Must run before the first walk: the methods below use these pointers without a null check. The
// pools are held by address and so have to outlive this system.
void DealDamageSystem::InitPools() {
    dealDamageRegistrations.Init(*world);
    acceptDamageRegistrations.Init(*world);
    fighterMonitorFilter = &world->Filter<FighterMonitor>().End();

    removeIntervenePool = &world->GetPool<RemoveIntervene>();
    fighterValuePool = &world->GetPool<FighterValue>();
    fighterPropertyPool = &world->GetPool<FighterProperty>();
    fighterSourcePool = &world->GetPool<FighterSource>();
    fighterMonitorPool = &world->GetPool<FighterMonitor>();
    removeBuffFlagPool = &world->GetPool<RemoveBuffFlag>();
    addonAttackPool = &world->GetPool<AddonAttack>();
    addonSkillPool = &world->GetPool<AddonSkill>();
    addonMeleePool = &world->GetPool<AddonMelee>();
    addonRangedPool = &world->GetPool<AddonRanged>();
    tagHeroPool = &world->GetPool<TagHero>();
    tagTroopPool = &world->GetPool<TagTroop>();
    tagCharacterPool = &world->GetPool<TagCharacter>();
    tagProjectilePool = &world->GetPool<TagProjectile>();
    tagPlayerPartyPool = &world->GetPool<TagPlayerParty>();
    tagEnemyPartyPool = &world->GetPool<TagEnemyParty>();

    dodgeAttackPool = &world->GetPool<BuffDodgeAttackDamage>();
    dodgeSkillPool = &world->GetPool<BuffDodgeSkillDamage>();
    dodgeAttackAndSkillPool = &world->GetPool<BuffDodgeAttackAndSkillDamage>();
    immuneAttackPool = &world->GetPool<BuffImmuneAttackDamage>();
    immuneAttackDataPool = &world->GetPool<BuffImmuneAttackDamageData>();
    immuneSkillPool = &world->GetPool<BuffImmuneSkillDamage>();
    immuneSkillDataPool = &world->GetPool<BuffImmuneSkillDamageData>();
    immuneAttackAndSkillPool = &world->GetPool<BuffImmuneAttackAndSkillDamage>();
    immuneAttackAndSkillDataPool = &world->GetPool<BuffImmuneAttackAndSkillDamageData>();
    increaseAttackPool = &world->GetPool<BuffIncreaseAttack>();
    attackCriticalPool = &world->GetPool<BuffIncreaseAttackCritical>();
    attackCriticalDamagePool = &world->GetPool<BuffIncreaseAttackCriticalDamage>();
    increaseSkillPool = &world->GetPool<BuffIncreaseSkill>();
    skillCriticalPool = &world->GetPool<BuffIncreaseSkillCritical>();
    skillCriticalDamagePool = &world->GetPool<BuffIncreaseSkillCriticalDamage>();
    injuryInvalidPool = &world->GetPool<BuffInjuryInvalid>();
    increaseResistancePool = &world->GetPool<BuffIncreaseResistance>();
    damageClampPool = &world->GetPool<BuffDamageClamp>();
    damageClampDataPool = &world->GetPool<BuffDamageClampData>();
    damageClampInvalidPool = &world->GetPool<BuffDamageClampInvalid>();
    lockHPPool = &world->GetPool<BuffLockHP>();
    thresholdGuardPool = &world->GetPool<BuffDamageThresholdGuard>();
    buffMarkPool = &world->GetPool<BuffMark>();
    moveSpeedPool = &world->GetPool<BuffIncreaseMoveSpeed>();
    moveSpeedDataPool = &world->GetPool<BuffIncreaseMoveSpeedData>();
    attackSpeedPool = &world->GetPool<BuffIncreaseAttackSpeed>();
    attackSpeedDataPool = &world->GetPool<BuffIncreaseAttackSpeedData>();
    InitModifierSources();
}

void DealDamageSystem::BeforeWalk() {
    for (const int fighter : *fighterMonitorFilter) {
        if (!fighterMonitorPool->Has(fighter) || !BattleHelper::IsEntityFighterAndAlive(world, fighter)) continue;
        FighterMonitor& monitor = fighterMonitorPool->Get(fighter);
        // These three flags are rewritten from the mask, so they also drop back to false. A
        // fighter without BuffMark keeps the values it had.
        if (buffMarkPool->Has(fighter)) {
            const int mask = buffMarkPool->Get(fighter).markMask;
            monitor.IsStunned = (mask & kStunnedBits) != 0;
            monitor.IsSilenced = (mask & static_cast<int>(BuffMarkStatus::CannotUseSkills)) != 0;
            monitor.IsTaunted = (mask & static_cast<int>(BuffMarkStatus::Taunt)) != 0;
        }
        // Unlike the mask flags, the two slow flags are only raised in this walk, not lowered.
        if (HasSlowingBuff(*moveSpeedPool, *moveSpeedDataPool, fighter)) monitor.IsMoveSlowed = true;
        if (HasSlowingBuff(*attackSpeedPool, *attackSpeedDataPool, fighter)) monitor.IsAttackSlowed = true;
        if (fighterPropertyPool->Has(fighter)) {
            const FighterProperty& property = fighterPropertyPool->Get(fighter);
            // A fighter counts as charmed while it fights for a party other than the one it
            // started with.
            monitor.IsCharmed = property.party != property.originalParty;
        }
    }
}

float DealDamageSystem::EnrageFactor(float t, const std::vector<float>& table) {
    const std::size_t n = table.size();
    // Written as a negation so that a NaN time also gives the neutral factor 1.
    if (!(t > 0.0f) || n == 0) return 1.0f;
    const float whole = std::floor(t);
    const float f = t - whole;
    float bonus;
    // With the table {0.1, 0.3}: t = 0.5 gives 0.5 * 0.1, so 1.05; t = 1.5 gives 0.1 + 0.5 * 0.2,
    // so 1.2; from t = 2 on it stays at 1.3. The middle case has no entry k-1 to start from while
    // whole is 0, hence this branch.
    if (whole == 0.0f) {
        // The size check is done on floats, before the cast below, so a huge time never reaches
        // the conversion and k stays a valid index.
        bonus = f * table[0];
    } else if (whole >= static_cast<float>(n)) {
        bonus = table[n - 1];
    } else {
        const auto k = static_cast<std::size_t>(whole);
        bonus = table[k - 1] + f * (table[k] - table[k - 1]);
    }
    return 1.0f + bonus;
}

// Looks one step up only: rootSource is taken as it is, with no walk along a chain of sources.
int DealDamageSystem::StatisticsOwner(int fighter) const {
    if (!tagProjectilePool->Has(fighter)) return fighter;
    return fighterSourcePool->Has(fighter) ? fighterSourcePool->Get(fighter).rootSource : -1;
}

// Null means that the fighter keeps no monitor; ReportHit then drops that side's amounts.
FighterMonitor* DealDamageSystem::MonitorOf(int fighter) const {
    return fighterMonitorPool->Has(fighter) ? &fighterMonitorPool->Get(fighter) : nullptr;
}

// Runs the steps for one hit. If either side is no longer a living fighter, the request is closed
// with no result written, no event sent and no immune charge used.
void DealDamageSystem::Visit(int request, DealDamage& hit) {
    if (!BattleHelper::IsEntityFighterAndAlive(world, hit.attacker) || !BattleHelper::IsEntityFighterAndAlive(world, hit.hitter)) {
        InterveneRecords::MarkResolved(*removeIntervenePool, request, sharedData->updateSeparateCount);
        return;
    }
    HitOutcome outcome = ResolveHit(request, hit);
    ModifyDamage(request, hit, outcome);
    if (!outcome.IsVoid()) ApplyToHP(hit, outcome);
    ReportHit(request, hit, outcome);
}

DealDamageSystem::HitOutcome DealDamageSystem::ResolveHit(int request, DealDamage& hit) {
    HitOutcome outcome;
    outcome.attacker = hit.attacker;
    outcome.hitter = hit.hitter;
    // An attack wins when a request carries both addons. With neither, both flags stay false and
    // the hit takes the path without base damage in ModifyDamage.
    outcome.isAttack = addonAttackPool->Has(request);
    outcome.isSkill = !outcome.isAttack && addonSkillPool->Has(request);
    outcome.attackerIsHero = tagHeroPool->Has(outcome.attacker);
    outcome.hitterIsHero = tagHeroPool->Has(outcome.hitter);

    if (!hit.ignoreDodge && IsDodge(outcome.isAttack, outcome.hitter)) {
        outcome.dodged = true;
        hit.dodgeResult = true;
    }
    // Asked only after the dodge check has failed, because IsImmune uses up charges: a dodged hit
    // must not cost the hitter one.
    if (!outcome.dodged && !hit.ignoreImmune && IsImmune(outcome.isAttack, outcome.hitter)) {
        outcome.immune = true;
        hit.immuneResult = true;
    }

    // Static, so that the pointer below stays valid. The empty table yields an enrage factor of 1
    // for an attacker without a property or of another party.
    static const std::vector<float> kNoEnrage;
    const std::vector<float>* enrageTable = &kNoEnrage;
    if (fighterPropertyPool->Has(outcome.attacker)) {
        const Party party = fighterPropertyPool->Get(outcome.attacker).party;
        if (party == Party::Player) {
            outcome.advantage = sharedData->playerAdvantageMultiplier;
            enrageTable = &sharedData->playerEnrageMultipliers;
        } else if (party == Party::Enemy) {
            outcome.advantage = sharedData->enemyAdvantageMultiplier;
            enrageTable = &sharedData->enemyEnrageMultipliers;
        }
    }
    outcome.enrage = EnrageFactor(sharedData->timeSinceStartup, *enrageTable);
    return outcome;
}

void DealDamageSystem::ModifyDamage(int request, DealDamage& hit, HitOutcome& outcome) {
    const int attacker = outcome.attacker;
    const int hitter = outcome.hitter;
    const float P = outcome.advantage;
    // Nothing is dealt here, but the critical roll still takes place and its result is stored. An
    // attack is valued by its ideal damage, a skill by its base damage, both without aggravation,
    // mitigation, resistance or clamps. The damageResult field is not written.
    if (outcome.IsVoid()) {
        bool isCritical = false;
        if (outcome.isAttack) {
            float ideal = 0.0f;
            CalculateAttackDamage(request, attacker, hitter, hit.attackIgnoreDefence, isCritical, ideal);
            hit.criticalResult = isCritical;
            outcome.wouldBe = P * ideal;
        } else if (outcome.isSkill) {
            const float base = CalculateSkillDamage(request, attacker, hitter, isCritical);
            hit.criticalResult = isCritical;
            outcome.wouldBe = P * base;
        }
        return;
    }

    // Stays 0 for a hit that is neither attack nor skill; such a hit still passes resistance and
    // clamps and ends at the minimum of 1.
    float modified = 0.0f;
    if (outcome.isAttack || outcome.isSkill) {
        float base = 0.0f;
        float ideal = 0.0f;
        float A = 0.0f;
        float M = 0.0f;
        bool isCritical = false;
        if (outcome.isAttack) {
            base = CalculateAttackDamage(request, attacker, hitter, hit.attackIgnoreDefence, isCritical, ideal);
            A = GetAttackAggravation(request, hitter, hit.ignoreCategoryAggravation, hit.ignoreRangeAggravation);
            M = GetAttackMitigation(request, hitter, hit.ignoreCategoryMitigation, hit.ignoreRangeMitigation);
        } else {
            base = CalculateSkillDamage(request, attacker, hitter, isCritical);
            A = GetSkillAggravation(request, hitter, hit.ignoreCategoryAggravation, hit.ignoreRangeAggravation);
            M = GetSkillMitigation(request, hitter, hit.ignoreCategoryMitigation, hit.ignoreRangeMitigation);
        }
        hit.criticalResult = isCritical;
        const float C = ParameterValue("mitigation_max");
        // Mitigation is capped by mitigation_max and by 1 + A, which keeps the factor below from
        // turning negative. With A = 0.2, M = 0.5 and C = 0.8, m is 0.5 and the factor 0.7, so a
        // base of 100 becomes 70. With A = -0.5 and M = 2, m is 0.5, the difference is 0 and the
        // 0.01 floor applies.
        const float m = BattleMath::Min({M, 1.0f + A, C});
        modified = base * BattleMath::Max(1.0f + A - m, 0.01f);
        // The reductions are split so that they add up. With P = 1, ideal 150, base 100, A = 0.2
        // and m = 0.5, the undefended hit is 180: defence takes 50 * 1.2 = 60, buffs take 100 *
        // 0.5 = 50, and 70 is left. Skills have no ideal value and so record no defence part.
        if (outcome.isAttack && P * ideal != P * base) outcome.defenceReduced = P * (ideal - base) * BattleMath::Max(1.0f + A, 0.01f);
        if (m > 0.0f) outcome.buffReduced = P * base * m;
    }

    // Resistance comes before the clamp, and each records its own difference. A step that raises
    // the damage gives a negative amount.
    const float resisted = CheckHitterDamageResistance(modified, request, attacker, hitter);
    if (modified != resisted) outcome.resistanceReduced = P * (modified - resisted);
    const float clamped = hit.ignoreDamageClamp ? resisted : CheckHitterBuffDamageClamp(resisted, hitter);
    if (resisted != clamped) outcome.clampReduced = P * (resisted - clamped);
    // The minimum comes last, so even a clamp down to 0 leaves 1, while clampReduced still records
    // the full cut.
    hit.damageResult = BattleMath::Max(clamped, 1.0f);
}

void DealDamageSystem::ApplyToHP(DealDamage& hit, HitOutcome& outcome) {
    const int hitter = outcome.hitter;
    if (!fighterValuePool->Has(hitter)) return;
    const float damageResult = hit.damageResult;
    // Absorbed and lost amounts are taken from this product, so they include enrage, which the
    // reduction amounts of ModifyDamage do not.
    float final = damageResult * outcome.advantage * outcome.enrage;
    FighterValue& value = fighterValuePool->Get(hitter);
    if (value.currentShield > 0.0f) {
        outcome.absorbed = BattleMath::Min(value.currentShield, final);
        value.currentShield -= outcome.absorbed;
        final -= outcome.absorbed;
    }
    // A hit fully taken by the shield ends here: it is not counted as accepted, not logged, and
    // actualAppliedDamage is not written.
    if (!(final > 0.0f)) return;
    BuffDamageThresholdGuard* guard = thresholdGuardPool->Has(hitter) ? &thresholdGuardPool->Get(hitter) : nullptr;
    // The guard limits what is left after the shield, so damage the shield took does not use its
    // budget.
    if (guard != nullptr) final = BattleMath::Min(final, guard->currentDamageBudget);
    const float oldHP = value.currentHP;
    // HP falls by whole points. With 92.4 damage and a shield of 50, 42.4 gets through and 42 HP
    // go. An amount below 1, possible when the party factor is under 1, costs no HP.
    float newHP = BattleMath::Max(oldHP - std::trunc(final), 0.0f);
    if (lockHPPool->Has(hitter)) {
        BuffLockHP& lock = lockHPPool->Get(hitter);
        // Landing exactly on the minimum also counts as triggered. With 50 HP, a minimum of 1 and
        // 80 damage, HP stops at 1 and 49 is lost.
        if (newHP <= lock.resultMinimumHP) {
            newHP = lock.resultMinimumHP;
            lock.hasTriggered = true;
        }
    }
    // Taken after rounding, the floor at 0 and lock-HP, so it is the real change in HP. The
    // guard's budget below is charged with this, not with the damage asked for.
    outcome.lost = oldHP - newHP;
    value.currentHP = newHP;
    if (guard != nullptr) guard->currentDamageBudget -= outcome.lost;
    // The records and the logger add damageResult, the value before party factor, enrage and
    // shield, so their totals can differ from the HP lost.
    if (outcome.isAttack) {
        value.recAttackAcceptCount += 1;
        value.recAttackDamagedValue += static_cast<double>(damageResult);
    } else if (outcome.isSkill) {
        value.recSkillAcceptCount += 1;
        value.recSkillDamagedValue += static_cast<double>(damageResult);
    }
    if (SharedData::Logger* logger = sharedData->logger.get()) {
        if (tagPlayerPartyPool->Has(outcome.attacker)) {
            logger->playerTotalDamage += engine::TruncateToInt<int64_t>(damageResult);
        } else if (tagEnemyPartyPool->Has(outcome.attacker)) {
            logger->enemyTotalDamage += static_cast<double>(damageResult);
        }
    }
    hit.actualAppliedDamage = outcome.lost;
}

void DealDamageSystem::ReportHit(int request, const DealDamage& hit, const HitOutcome& outcome) {
    const int attacker = outcome.attacker;
    const int hitter = outcome.hitter;
    const bool isVoid = outcome.IsVoid();
    // Both events go out for dodged and immune hits too, after the hit's results have been stored
    // and its HP change made.
    dealDamageRegistrations.SendEvents(hit.name, attacker);
    acceptDamageRegistrations.SendEvents(hit.name, hitter);

    if (sharedData->battleWorldListener && tagCharacterPool->Has(hitter)) {
        const std::string characterId = fighterPropertyPool->Has(hitter) ? fighterPropertyPool->Get(hitter).characterId : "";
        // A void hit passes 0 because ModifyDamage left its damageResult unwritten. For other hits
        // this is the value before party factor and enrage, whereas the absorbed amount includes
        // both.
        sharedData->battleWorldListener->OnCharacterDamaged(hit.callbackTag, hitter, characterId,
                                                            isVoid ? 0.0f : hit.damageResult, outcome.absorbed,
                                                            outcome.isAttack, hit.criticalResult, hit.dodgeResult,
                                                            hit.immuneResult);
    }

    // Each side's amounts are gathered in a fresh record and added to its monitor in one go at the
    // end.
    FighterMonitor attackerSide;
    FighterMonitor hitterSide;
    const float lost = outcome.lost;
    // For a void hit the whole would-be amount counts as nullified; otherwise it is the sum of all
    // reductions plus what the shield took.
    const float nullified = isVoid ? outcome.wouldBe
                                   : outcome.defenceReduced + outcome.buffReduced + outcome.resistanceReduced +
                                         outcome.clampReduced + outcome.absorbed;
    // The Troop fields take everything that lacks the hero tag. The tag is read from the entities
    // of the hit itself, even when a projectile's amounts go to its source. A hit of neither kind
    // fills none of these fields.
    if (outcome.isAttack) {
        (outcome.hitterIsHero ? attackerSide.AppliedAttackDamageToHero : attackerSide.AppliedAttackDamageToTroop) = lost;
        (outcome.hitterIsHero ? attackerSide.NullifiedAttackDamageToHero : attackerSide.NullifiedAttackDamageToTroop) = nullified;
        (outcome.attackerIsHero ? hitterSide.ReceivedAttackDamageFromHero : hitterSide.ReceivedAttackDamageFromTroop) = lost;
    } else if (outcome.isSkill) {
        (outcome.hitterIsHero ? attackerSide.AppliedSkillDamageToHero : attackerSide.AppliedSkillDamageToTroop) = lost;
        (outcome.hitterIsHero ? attackerSide.NullifiedSkillDamageToHero : attackerSide.NullifiedSkillDamageToTroop) = nullified;
        (outcome.attackerIsHero ? hitterSide.ReceivedSkillDamageFromHero : hitterSide.ReceivedSkillDamageFromTroop) = lost;
    }
    if (outcome.dodged) {
        hitterSide.IsDodged = true;
        hitterSide.DodgedDamage = outcome.wouldBe;
    }
    if (outcome.immune) {
        hitterSide.IsImmune = true;
        hitterSide.ImmuneDamage = outcome.wouldBe;
    }
    hitterSide.DefenceReducedDamage = outcome.defenceReduced;
    hitterSide.BuffReducedDamage = outcome.buffReduced;
    hitterSide.ResistanceReducedDamage = outcome.resistanceReduced;
    hitterSide.ClampReducedDamage = outcome.clampReduced;
    hitterSide.ShieldAbsorbedDamage = outcome.absorbed;
    // Projectile amounts are credited to the root source. If attacker and hitter share an owner,
    // both records are added to the same monitor.
    if (FighterMonitor* monitor = MonitorOf(StatisticsOwner(attacker))) monitor->AddValue(attackerSide);
    if (FighterMonitor* monitor = MonitorOf(StatisticsOwner(hitter))) monitor->AddValue(hitterSide);

    // Comes after the last use of the request, closing void hits and dealt hits alike.
    InterveneRecords::MarkResolved(*removeIntervenePool, request, sharedData->updateSeparateCount);
}

}  // namespace Project::BattleModule
