#pragma once

#include <array>
#include <vector>

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"
#include "battle/systems/InterveneRegistrations.h"

namespace Project::BattleModule {

// Run position 21. Sets the tick's status flags of every fighter monitor, then resolves every
// pending hit: dodge, immune charges, base damage with its critical roll, aggravation and
// mitigation, resistance, clamps, party and enrage factors, shield, threshold guard, lock-HP,
// the hitter's HP, results written back into the request, intervene events, the listener's
// report and both sides' monitors. Death is decided later (CheckFighterDeathSystem).
class DealDamageSystem final : public FilterSystem<DealDamage> {
public:
    // The hit's rule operations (read-only except for the immune charges and their removal
    // flags). isAttack: the request carries AddonAttack.
    bool IsDodge(bool isAttack, int hitter);
    bool IsImmune(bool isAttack, int hitter);
    float CalculateAttackDamage(int entity, int attacker, int hitter, bool ignoreDefence, bool& isCritical,
                                float& idealDamage);
    float CalculateSkillDamage(int entity, int attacker, int hitter, bool& isCritical);
    float GetAttackAggravation(int damageEntity, int fighterEntity, bool ignoreCategoryAggravation,
                               bool ignoreRangeAggravation);
    float GetAttackMitigation(int damageEntity, int fighterEntity, bool ignoreCategoryMitigation,
                              bool ignoreRangeMitigation);
    float GetSkillAggravation(int damageEntity, int fighterEntity, bool ignoreCategoryAggravation,
                              bool ignoreRangeAggravation);
    float GetSkillMitigation(int damageEntity, int fighterEntity, bool ignoreCategoryMitigation,
                             bool ignoreRangeMitigation);
    float CheckHitterDamageResistance(float damage, int damageEntity, int attacker, int hitter);
    float CheckHitterBuffDamageClamp(float damage, int hitter);
    float GetDamageClampVariableValue(int fighterEntity, VariableOption variableOption);

    // 1 + the bonus of the enrage table at battle time t: linear from 0 towards entry 0 in the
    // first second, from entry k-1 towards entry k in second k, then the last entry; 1 for t <= 0
    // or an empty table.
    static float EnrageFactor(float t, const std::vector<float>& table);

private:
    ecs::Filter& MakeFilter() override;
    void InitPools() override;
    // Sets the tick's status flags of every monitor.
    void BeforeWalk() override;
    void Visit(int request, DealDamage& hit) override;

    // What one hit came to, filled in by the steps of Visit in order.
    struct HitOutcome {
        int attacker = -1;
        int hitter = -1;
        bool isAttack = false;  // the request carries AddonAttack
        bool isSkill = false;   // not an attack, and the request carries AddonSkill
        bool attackerIsHero = false;
        bool hitterIsHero = false;
        bool dodged = false;
        bool immune = false;
        float advantage = 1.0f;  // the attacker's party factor
        float enrage = 1.0f;     // the attacker's party enrage factor at this battle time
        // The amounts the monitors count, each already times the party factor.
        float wouldBe = 0.0f;  // the amount a dodged or immune hit would have dealt
        float defenceReduced = 0.0f;
        float buffReduced = 0.0f;
        float resistanceReduced = 0.0f;
        float clampReduced = 0.0f;
        float absorbed = 0.0f;  // taken by the shield
        float lost = 0.0f;      // HP the hitter lost

        [[nodiscard]] bool IsVoid() const noexcept { return dodged || immune; }
    };
    // Kinds of hit and sides, dodge and immune (consuming charges), party and enrage factors.
    HitOutcome ResolveHit(int request, DealDamage& hit);
    // Base damage and its critical roll, then aggravation and mitigation, resistance and clamps
    // (a void hit: only what it would have dealt). Writes the critical and damage results.
    void ModifyDamage(int request, DealDamage& hit, HitOutcome& outcome);
    // Shield, threshold guard and lock-HP, the hitter's HP and its records, the battle logger.
    void ApplyToHP(DealDamage& hit, HitOutcome& outcome);
    // Intervene events, the listener's report, both sides' monitors; marks the request resolved.
    void ReportHit(int request, const DealDamage& hit, const HitOutcome& outcome);

    // Which group of an aggravation or mitigation sum an aggregate belongs to.
    enum class ModifierGroup { Category, Range, Combined };
    // One aggregate a modifier sum may count.
    struct ModifierSource {
        ecs::PoolBase* pool = nullptr;
        // Reads the aggregate's inner + outer value; false when the fighter has none.
        bool (*read)(ecs::PoolBase& pool, int fighter, float& value) = nullptr;
        ModifierGroup group = ModifierGroup::Category;
        // The request must carry AddonMelee (Melee), AddonRanged (Ranged), or nothing.
        enum class Range { Any, Melee, Ranged } range = Range::Any;
        // InjuryInvalid bits that cancel the aggregate.
        int cancelBits = 0;
    };
    using ModifierSources = std::array<ModifierSource, 5>;

    void InitModifierSources();
    template <class Aggregate>
    ModifierSource Source(ModifierGroup group, ModifierSource::Range range, int cancelBits);
    float SumModifiers(const ModifierSources& sources, int damageEntity, int fighterEntity, bool ignoreCategory,
                       bool ignoreRange);
    template <class Aggregate, class Data>
    bool UseImmuneCharge(ecs::Pool<Aggregate>& aggregates, ecs::Pool<Data>& datas, int hitter);
    // Multiplies base (and ideal) by the attacker's damage buff and draws the critical roll.
    template <class DamageBuff, class CriticalBuff, class CriticalDamageBuff>
    void ApplyDamageBuffsAndCritical(ecs::Pool<DamageBuff>& damageBuffs, ecs::Pool<CriticalBuff>& criticalBuffs,
                                     ecs::Pool<CriticalDamageBuff>& criticalDamageBuffs, int attacker, float& base,
                                     float* idealDamage, bool& isCritical);
    float ParameterValue(const char* row) const;

    // The fighter itself, or a projectile's root source; -1 when a projectile has no source.
    int StatisticsOwner(int fighter) const;
    FighterMonitor* MonitorOf(int fighter) const;

    ecs::Filter* fighterMonitorFilter = nullptr;
    InterveneRegistrations<InterveneNotification::DealDamage> dealDamageRegistrations;
    InterveneRegistrations<InterveneNotification::AcceptDamage> acceptDamageRegistrations;

    ModifierSources attackAggravation{};
    ModifierSources attackMitigation{};
    ModifierSources skillAggravation{};
    ModifierSources skillMitigation{};

    ecs::Pool<RemoveIntervene>* removeIntervenePool = nullptr;
    ecs::Pool<FighterValue>* fighterValuePool = nullptr;
    ecs::Pool<FighterProperty>* fighterPropertyPool = nullptr;
    ecs::Pool<FighterSource>* fighterSourcePool = nullptr;
    ecs::Pool<FighterMonitor>* fighterMonitorPool = nullptr;
    ecs::Pool<RemoveBuffFlag>* removeBuffFlagPool = nullptr;
    ecs::Pool<AddonAttack>* addonAttackPool = nullptr;
    ecs::Pool<AddonSkill>* addonSkillPool = nullptr;
    ecs::Pool<AddonMelee>* addonMeleePool = nullptr;
    ecs::Pool<AddonRanged>* addonRangedPool = nullptr;
    ecs::Pool<TagHero>* tagHeroPool = nullptr;
    ecs::Pool<TagTroop>* tagTroopPool = nullptr;
    ecs::Pool<TagCharacter>* tagCharacterPool = nullptr;
    ecs::Pool<TagProjectile>* tagProjectilePool = nullptr;
    ecs::Pool<TagPlayerParty>* tagPlayerPartyPool = nullptr;
    ecs::Pool<TagEnemyParty>* tagEnemyPartyPool = nullptr;

    ecs::Pool<BuffDodgeAttackDamage>* dodgeAttackPool = nullptr;
    ecs::Pool<BuffDodgeSkillDamage>* dodgeSkillPool = nullptr;
    ecs::Pool<BuffDodgeAttackAndSkillDamage>* dodgeAttackAndSkillPool = nullptr;
    ecs::Pool<BuffImmuneAttackDamage>* immuneAttackPool = nullptr;
    ecs::Pool<BuffImmuneAttackDamageData>* immuneAttackDataPool = nullptr;
    ecs::Pool<BuffImmuneSkillDamage>* immuneSkillPool = nullptr;
    ecs::Pool<BuffImmuneSkillDamageData>* immuneSkillDataPool = nullptr;
    ecs::Pool<BuffImmuneAttackAndSkillDamage>* immuneAttackAndSkillPool = nullptr;
    ecs::Pool<BuffImmuneAttackAndSkillDamageData>* immuneAttackAndSkillDataPool = nullptr;
    ecs::Pool<BuffIncreaseAttack>* increaseAttackPool = nullptr;
    ecs::Pool<BuffIncreaseAttackCritical>* attackCriticalPool = nullptr;
    ecs::Pool<BuffIncreaseAttackCriticalDamage>* attackCriticalDamagePool = nullptr;
    ecs::Pool<BuffIncreaseSkill>* increaseSkillPool = nullptr;
    ecs::Pool<BuffIncreaseSkillCritical>* skillCriticalPool = nullptr;
    ecs::Pool<BuffIncreaseSkillCriticalDamage>* skillCriticalDamagePool = nullptr;
    ecs::Pool<BuffInjuryInvalid>* injuryInvalidPool = nullptr;
    ecs::Pool<BuffIncreaseResistance>* increaseResistancePool = nullptr;
    ecs::Pool<BuffDamageClamp>* damageClampPool = nullptr;
    ecs::Pool<BuffDamageClampData>* damageClampDataPool = nullptr;
    ecs::Pool<BuffDamageClampInvalid>* damageClampInvalidPool = nullptr;
    ecs::Pool<BuffLockHP>* lockHPPool = nullptr;
    ecs::Pool<BuffDamageThresholdGuard>* thresholdGuardPool = nullptr;
    ecs::Pool<BuffMark>* buffMarkPool = nullptr;
    ecs::Pool<BuffIncreaseMoveSpeed>* moveSpeedPool = nullptr;
    ecs::Pool<BuffIncreaseMoveSpeedData>* moveSpeedDataPool = nullptr;
    ecs::Pool<BuffIncreaseAttackSpeed>* attackSpeedPool = nullptr;
    ecs::Pool<BuffIncreaseAttackSpeedData>* attackSpeedDataPool = nullptr;
};

}  // namespace Project::BattleModule
