// The rule operations of one hit: dodge, immune charges, attack and skill base damage with the
// critical roll, aggravation and mitigation sums, resistance and the damage clamp.

#include "battle/core/BattleMath.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/systems/DealDamageSystem.h"
#include "foundation/sheets/ExcelSheet.h"
#include "platform/core/Random.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

// The enumerator's own value serves as the mask, so kinds can be joined with | and tested against
// a fighter's typeMask as they stand.
constexpr int Bit(InjuryInvalid kind) { return static_cast<int>(kind); }
// Unlike Bit, this shifts by the enumerator's value: a type numbered 3 becomes 8, and a key naming
// several types is the OR of such bits.
constexpr int Key(ResistanceType type) { return 1 << static_cast<int>(type); }

// Hides the Aggregate type behind a common signature, so that sources of different component types
// fit in one table. The cast holds only when pool really is the Pool of this Aggregate; Source
// ensures that by taking pool and reader from one template argument. Without an aggregate the
// result is false and value stays untouched.
template <class Aggregate>
bool ReadModifierValue(ecs::PoolBase& pool, int fighter, float& value) {
    auto& aggregates = static_cast<ecs::Pool<Aggregate>&>(pool);
    if (!aggregates.Has(fighter)) return false;
    const Aggregate& aggregate = aggregates.Get(fighter);
    value = aggregate.resultIncrease_inner + aggregate.resultIncrease_outer;
    return true;
}

// The keys of the map that lie within mask, summed into s in map order.
void AddResistances(const IntFloatDictionary* values, int mask, float& s) {
    if (values == nullptr) return;
    for (const auto& [key, value] : *values) {
        // A key counts only when each of its bits is in mask. With mask Hero|Attack|Melee, a key
        // Hero|Melee adds its value, while Hero|Skill does not, because the Skill bit is left
        // over.
        if ((key & ~mask) == 0) s += value;
    }
}

}  // namespace

template <class Aggregate>
DealDamageSystem::ModifierSource DealDamageSystem::Source(ModifierGroup group, ModifierSource::Range range,
                                                          int cancelBits) {
    return {&world->GetPool<Aggregate>(), &ReadModifierValue<Aggregate>, group, range, cancelBits};
}

// Has to run before the aggravation and mitigation getters, since they do nothing but walk these
// four tables.
void DealDamageSystem::InitModifierSources() {
    using G = ModifierGroup;
    using R = ModifierSource::Range;
    using I = InjuryInvalid;
    // Per sum, in the order it adds: the category kind, the melee and ranged kinds, the combined
    // melee and ranged kinds; a combined kind is cancelled by its own, its range's and its
    // category's bits.
    attackAggravation = {
        Source<BuffIncreaseAttackAggravation>(G::Category, R::Any, Bit(I::AttackAggravation)),
        Source<BuffIncreaseMeleeAggravation>(G::Range, R::Melee, Bit(I::MeleeAggravation)),
        Source<BuffIncreaseRangedAggravation>(G::Range, R::Ranged, Bit(I::RangedAggravation)),
        Source<BuffIncreaseAttackMeleeAggravation>(
            G::Combined, R::Melee, Bit(I::AttackMeleeAggravation) | Bit(I::MeleeAggravation) | Bit(I::AttackAggravation)),
        Source<BuffIncreaseAttackRangedAggravation>(
            G::Combined, R::Ranged, Bit(I::AttackRangedAggravation) | Bit(I::RangedAggravation) | Bit(I::AttackAggravation)),
    };
    attackMitigation = {
        Source<BuffIncreaseAttackMitigation>(G::Category, R::Any, Bit(I::AttackMitigation)),
        Source<BuffIncreaseMeleeMitigation>(G::Range, R::Melee, Bit(I::MeleeMitigation)),
        Source<BuffIncreaseRangedMitigation>(G::Range, R::Ranged, Bit(I::RangedMitigation)),
        Source<BuffIncreaseAttackMeleeMitigation>(
            G::Combined, R::Melee, Bit(I::AttackMeleeMitigation) | Bit(I::MeleeMitigation) | Bit(I::AttackMitigation)),
        Source<BuffIncreaseAttackRangedMitigation>(
            G::Combined, R::Ranged, Bit(I::AttackRangedMitigation) | Bit(I::RangedMitigation) | Bit(I::AttackMitigation)),
    };
    // The melee and ranged rows read the same aggregates as the attack table, so a general melee
    // buff raises melee attacks and melee skills alike; only the category and combined rows are
    // specific to skills.
    skillAggravation = {
        Source<BuffIncreaseSkillAggravation>(G::Category, R::Any, Bit(I::SkillAggravation)),
        Source<BuffIncreaseMeleeAggravation>(G::Range, R::Melee, Bit(I::MeleeAggravation)),
        Source<BuffIncreaseRangedAggravation>(G::Range, R::Ranged, Bit(I::RangedAggravation)),
        Source<BuffIncreaseSkillMeleeAggravation>(
            G::Combined, R::Melee, Bit(I::SkillMeleeAggravation) | Bit(I::MeleeAggravation) | Bit(I::SkillAggravation)),
        Source<BuffIncreaseSkillRangedAggravation>(
            G::Combined, R::Ranged, Bit(I::SkillRangedAggravation) | Bit(I::RangedAggravation) | Bit(I::SkillAggravation)),
    };
    skillMitigation = {
        Source<BuffIncreaseSkillMitigation>(G::Category, R::Any, Bit(I::SkillMitigation)),
        Source<BuffIncreaseMeleeMitigation>(G::Range, R::Melee, Bit(I::MeleeMitigation)),
        Source<BuffIncreaseRangedMitigation>(G::Range, R::Ranged, Bit(I::RangedMitigation)),
        Source<BuffIncreaseSkillMeleeMitigation>(
            G::Combined, R::Melee, Bit(I::SkillMeleeMitigation) | Bit(I::MeleeMitigation) | Bit(I::SkillMitigation)),
        Source<BuffIncreaseSkillRangedMitigation>(
            G::Combined, R::Ranged, Bit(I::SkillRangedMitigation) | Bit(I::RangedMitigation) | Bit(I::SkillMitigation)),
    };
}

float DealDamageSystem::ParameterValue(const char* row) const {
    // A missing sheet reads as a missing row: 0.
    return sharedData->parameterSheet ? sharedData->parameterSheet->GetFloat(row, "value_float") : 0.0f;
}

// Dodge chances do not add up: the largest of the kind's own and the shared aggregate wins, then
// the sheet's cap applies. Chances of 0.2, 0.35 and 0.1 under a cap of 0.3 give 0.3.
bool DealDamageSystem::IsDodge(bool isAttack, int hitter) {
    float p = 0.0f;
    const auto addLargest = [&](const auto& pool) {
        if (!pool.Has(hitter)) return;
        const auto& dodge = pool.Get(hitter);
        p = BattleMath::Max({p, dodge.resultProbability_inner, dodge.resultProbability_outer});
    };
    if (isAttack) {
        addLargest(*dodgeAttackPool);
    } else {
        addLargest(*dodgeSkillPool);
    }
    addLargest(*dodgeAttackAndSkillPool);
    // A missing sheet or row makes the cap 0, which turns dodging off altogether.
    p = BattleMath::Min(p, ParameterValue("dodge_probability_max"));
    // Certain outcomes return before the draw, so they consume no random number; keep this in mind
    // if the random sequence must stay reproducible.
    if (p >= 1.0f) return true;
    if (p <= 0.0f) return false;
    return engine::Random::Range(0.0f, 1.0f) < p;
}

// Spends at most one charge per call and reports whether one was found, so calling it is not a
// mere query. A buff with count_inner 1 and count_outer 1 blocks two hits: the first takes the
// inner charge and leaves the buff in place, the second takes the outer one and flags the buff for
// removal.
template <class Aggregate, class Data>
bool DealDamageSystem::UseImmuneCharge(ecs::Pool<Aggregate>& aggregates, ecs::Pool<Data>& datas, int hitter) {
    if (!aggregates.Has(hitter)) return false;
    const IntList* list = aggregates.Get(hitter).list;
    if (list == nullptr) return false;
    // First the charges of the fighter's own buffs (inner), then those of outer buffs.
    for (const bool useInner : {true, false}) {
        for (const int buff : *list) {
            // A flagged buff may still be in the list; skipping it also keeps Add from being
            // called twice for one buff.
            if (removeBuffFlagPool->Has(buff) || !datas.Has(buff)) continue;
            Data& data = datas.Get(buff);
            // A reference into the component, so the decrement below is stored; the other count is
            // only read, to decide whether the buff is used up.
            int& used = useInner ? data.count_inner : data.count_outer;
            const int other = useInner ? data.count_outer : data.count_inner;
            if (used <= 0) {
                // A buff found with both counts empty is flagged here without blocking the hit,
                // and the search goes on.
                if (other <= 0) removeBuffFlagPool->Add(buff);
                continue;
            }
            used -= 1;
            if (used <= 0 && other <= 0) removeBuffFlagPool->Add(buff);
            return true;
        }
    }
    return false;
}

// The charge for the specific kind is spent first. The short-circuit leaves the shared
// attack-and-skill charge untouched when the first call succeeds, so one hit never costs two
// charges.
bool DealDamageSystem::IsImmune(bool isAttack, int hitter) {
    const bool kindImmune = isAttack ? UseImmuneCharge(*immuneAttackPool, *immuneAttackDataPool, hitter)
                                     : UseImmuneCharge(*immuneSkillPool, *immuneSkillDataPool, hitter);
    return kindImmune || UseImmuneCharge(*immuneAttackAndSkillPool, *immuneAttackAndSkillDataPool, hitter);
}

template <class DamageBuff, class CriticalBuff, class CriticalDamageBuff>
void DealDamageSystem::ApplyDamageBuffsAndCritical(ecs::Pool<DamageBuff>& damageBuffs,
                                                   ecs::Pool<CriticalBuff>& criticalBuffs,
                                                   ecs::Pool<CriticalDamageBuff>& criticalDamageBuffs, int attacker,
                                                   float& base, float* idealDamage, bool& isCritical) {
    if (damageBuffs.Has(attacker)) {
        const DamageBuff& buff = damageBuffs.Get(attacker);
        // Reductions beyond -100 % stop at a factor of 0 rather than turning damage negative.
        const float f = BattleMath::Max(1.0f + buff.resultIncrease_inner + buff.resultIncrease_outer, 0.0f);
        base *= f;
        if (idealDamage != nullptr) *idealDamage *= f;
    }
    float chance = 0.0f;
    if (criticalBuffs.Has(attacker)) {
        const CriticalBuff& buff = criticalBuffs.Get(attacker);
        chance = 100.0f * BattleMath::Clamp(buff.resultIncrease_inner + buff.resultIncrease_outer, 0.0f, 1.0f);
    }
    // Drawn on every hit, critical or not.
    const int roll = engine::Random::Range(0, 100);
    // The strict comparison makes a chance of 0 never critical, as the roll starts at 0; a chance
    // of 25 is critical for rolls 0 to 24.
    isCritical = chance > static_cast<float>(roll);
    if (isCritical && criticalDamageBuffs.Has(attacker)) {
        const CriticalDamageBuff& buff = criticalDamageBuffs.Get(attacker);
        // Inner and outer critical increases compete instead of adding: 0.5 and 0.3 give a factor
        // of 1.5. The 0 in the list keeps a critical hit from ever being weaker than a normal one.
        const float c = 1.0f + BattleMath::Max({buff.maxIncrease_inner, buff.maxIncrease_outer, 0.0f});
        base *= c;
        if (idealDamage != nullptr) *idealDamage *= c;
    }
}

// The defence formula depends on the hitter. With attack 100 and defence 50, a hero takes 100 *
// 100 / 150, about 66.7, and others take 50. With defence 0 both forms give the full attack.
// idealDamage starts from the attack alone, so it shows the hit as if there were no defence.
float DealDamageSystem::CalculateAttackDamage(int, int attacker, int hitter, bool ignoreDefence, bool& isCritical,
                                              float& idealDamage) {
    const float atk = BattleHelper::GetFighterATK(*sharedData, attacker, ValueCombination::All);
    idealDamage = atk;
    const float def = ignoreDefence ? 0.0f : BattleHelper::GetFighterDEF(*sharedData, hitter, ValueCombination::All);
    float base;
    if (tagHeroPool->Has(hitter)) {
        // Attack and defence both 0 leave no quotient: no damage.
        const float sum = atk + def;
        base = sum == 0.0f ? 0.0f : atk * atk / sum;
    } else {
        // Defence at or above the attack blocks the hit completely here, whereas the hero's
        // quotient only shrinks towards 0.
        base = BattleMath::Max(atk - def, 0.0f);
    }
    ApplyDamageBuffsAndCritical(*increaseAttackPool, *attackCriticalPool, *attackCriticalDamagePool, attacker, base,
                                &idealDamage, isCritical);
    return base;
}

// Defence plays no part in skill damage; the base comes from the damage entity's own skill
// component, and one without it deals 0. The critical roll is still drawn in that case.
float DealDamageSystem::CalculateSkillDamage(int entity, int attacker, int, bool& isCritical) {
    float base = BattleMath::Max(addonSkillPool->Has(entity) ? addonSkillPool->Get(entity).damage : 0.0f, 0.0f);
    ApplyDamageBuffsAndCritical(*increaseSkillPool, *skillCriticalPool, *skillCriticalDamagePool, attacker, base,
                                nullptr, isCritical);
    return base;
}

// Adds up the table rows that apply to this hit and this fighter. For a melee hit with category
// 0.2, melee 0.1 and combined 0.15, no flags give 0.45, ignoreCategory 0.25, ignoreRange 0.35, and
// both flags 0.3.
float DealDamageSystem::SumModifiers(const ModifierSources& sources, int damageEntity, int fighterEntity,
                                     bool ignoreCategory, bool ignoreRange) {
    const bool melee = addonMeleePool->Has(damageEntity);
    const bool ranged = addonRangedPool->Has(damageEntity);
    const int cancelled = injuryInvalidPool->Has(fighterEntity) ? injuryInvalidPool->Get(fighterEntity).typeMask : 0;
    // Both flags drop only the combined kinds; one flag drops its own group.
    const bool both = ignoreCategory && ignoreRange;
    float sum = 0.0f;
    for (const ModifierSource& source : sources) {
        switch (source.group) {
            case ModifierGroup::Category: if (ignoreCategory && !both) continue; break;
            case ModifierGroup::Range: if (ignoreRange && !both) continue; break;
            case ModifierGroup::Combined: if (both) continue; break;
        }
        // A hit with neither the melee nor the ranged component keeps only the category row.
        if (source.range == ModifierSource::Range::Melee && !melee) continue;
        if (source.range == ModifierSource::Range::Ranged && !ranged) continue;
        // One shared bit is enough to cancel a row, so cancelling the melee kind also removes the
        // combined melee kinds.
        if ((cancelled & source.cancelBits) != 0) continue;
        float value = 0.0f;
        if (source.read(*source.pool, fighterEntity, value)) sum += value;
    }
    // Single values may be negative and offset others; only the total is floored at 0.
    return BattleMath::Max(sum, 0.0f);
}

float DealDamageSystem::GetAttackAggravation(int damageEntity, int fighterEntity, bool ignoreCategoryAggravation,
                                             bool ignoreRangeAggravation) {
    return SumModifiers(attackAggravation, damageEntity, fighterEntity, ignoreCategoryAggravation, ignoreRangeAggravation);
}

float DealDamageSystem::GetAttackMitigation(int damageEntity, int fighterEntity, bool ignoreCategoryMitigation,
                                            bool ignoreRangeMitigation) {
    return SumModifiers(attackMitigation, damageEntity, fighterEntity, ignoreCategoryMitigation, ignoreRangeMitigation);
}

float DealDamageSystem::GetSkillAggravation(int damageEntity, int fighterEntity, bool ignoreCategoryAggravation,
                                            bool ignoreRangeAggravation) {
    return SumModifiers(skillAggravation, damageEntity, fighterEntity, ignoreCategoryAggravation, ignoreRangeAggravation);
}

float DealDamageSystem::GetSkillMitigation(int damageEntity, int fighterEntity, bool ignoreCategoryMitigation,
                                           bool ignoreRangeMitigation) {
    return SumModifiers(skillMitigation, damageEntity, fighterEntity, ignoreCategoryMitigation, ignoreRangeMitigation);
}

// Collects what the hit is into a mask, then sums the hitter's resistances whose keys fit it.
// Damage 200 with a sum of 0.3 becomes 140.
float DealDamageSystem::CheckHitterDamageResistance(float damage, int damageEntity, int attacker, int hitter) {
    int mask = 0;
    // Hero takes precedence over troop; an attacker with neither tag sets neither bit, so keys
    // naming them do not match.
    if (tagHeroPool->Has(attacker)) {
        mask |= Key(ResistanceType::Hero);
    } else if (tagTroopPool->Has(attacker)) {
        mask |= Key(ResistanceType::Troop);
    }
    if (fighterPropertyPool->Has(attacker)) {
        switch (fighterPropertyPool->Get(attacker).race) {
            case Race::craft: mask |= Key(ResistanceType::Craft); break;
            case Race::shadow: mask |= Key(ResistanceType::Shadow); break;
            case Race::brute: mask |= Key(ResistanceType::Brute); break;
            case Race::wing: mask |= Key(ResistanceType::Wing); break;
        }
    }
    if (addonAttackPool->Has(damageEntity)) mask |= Key(ResistanceType::Attack);
    if (addonSkillPool->Has(damageEntity)) mask |= Key(ResistanceType::Skill);
    if (addonMeleePool->Has(damageEntity)) mask |= Key(ResistanceType::Melee);
    if (addonRangedPool->Has(damageEntity)) mask |= Key(ResistanceType::Ranged);

    float s = 0.0f;
    if (fighterPropertyPool->Has(hitter)) AddResistances(fighterPropertyPool->Get(hitter).additionResistance, mask, s);
    if (increaseResistancePool->Has(hitter)) {
        const BuffIncreaseResistance& buff = increaseResistancePool->Get(hitter);
        AddResistances(buff.resultIncrease_inner, mask, s);
        AddResistances(buff.resultIncrease_outer, mask, s);
    }
    // A sum above 1 counts as 1 and leaves 0 damage, not healing. A negative sum leaves the damage
    // as it is, so resistance cannot act as a weakness.
    return s >= 0.0f ? damage * (1.0f - BattleMath::Min(s, 1.0f)) : damage;
}

// Merges the hitter's clamps into the tightest pair of bounds: maxima of 300 and 200 cut a hit of
// 500 to 200, and minima of 50 and 80 lift a hit of 30 to 80.
float DealDamageSystem::CheckHitterBuffDamageClamp(float damage, int hitter) {
    if (damageClampInvalidPool->Has(hitter) || !damageClampPool->Has(hitter)) return damage;
    const IntList* list = damageClampPool->Get(hitter).list;
    if (list == nullptr) return damage;
    constexpr float kNoBound = -1.0f;
    float low = kNoBound;
    float high = kNoBound;
    bool anyClamp = false;
    for (const int buff : *list) {
        if (!damageClampDataPool->Has(buff)) continue;
        const BuffDamageClampData& data = damageClampDataPool->Get(buff);
        float maximum = data.constantMax;
        // The variable part comes on top of the constant: constant 20, variable 1000 and
        // multiplier 0.1 give a maximum of 120.
        if (data.useVariableMax) maximum = maximum + GetDamageClampVariableValue(hitter, data.variableMax) * data.multiplierMax;
        float minimum = data.constantMin;
        if (data.useVariableMin) minimum = minimum + GetDamageClampVariableValue(hitter, data.variableMin) * data.multiplierMin;
        // -1 stands for no bound: it never replaces another clamp's maximum.
        if (maximum != kNoBound && (high == kNoBound || maximum < high)) high = maximum;
        if (low == kNoBound || minimum > low) low = minimum;
        anyClamp = true;
    }
    // A list with no live clamp bounds nothing.
    if (!anyClamp) return damage;
    if (low != kNoBound && damage < low) return low;
    if (high != kNoBound && damage > high) return high;
    return damage;
}

// A fighter without FighterValue yields 0 for current HP, so a bound built on it shrinks to its
// constant part.
float DealDamageSystem::GetDamageClampVariableValue(int fighterEntity, VariableOption variableOption) {
    switch (variableOption) {
        case VariableOption::CurrentHP:
            return fighterValuePool->Has(fighterEntity) ? fighterValuePool->Get(fighterEntity).currentHP : 0.0f;
        case VariableOption::MaxHP: return BattleHelper::GetFighterMaxHP(*sharedData, fighterEntity, ValueCombination::All);
        case VariableOption::CurrentShield:
        case VariableOption::MaxShield:
            return fighterValuePool->Has(fighterEntity) ? fighterValuePool->Get(fighterEntity).currentShield : 0.0f;
        case VariableOption::CurrentATK: return BattleHelper::GetFighterATK(*sharedData, fighterEntity, ValueCombination::All);
        case VariableOption::CurrentDEF: return BattleHelper::GetFighterDEF(*sharedData, fighterEntity, ValueCombination::All);
    }
    return 0.0f;
}

}  // namespace Project::BattleModule
