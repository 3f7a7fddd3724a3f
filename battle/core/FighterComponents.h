#pragma once

#include <string>

#include "battle/core/BattleEnums.h"
#include "battle/core/ContainerPools.h"
#include "battle/core/PresentationServices.h"
#include "foundation/sheets/ExcelSheet.h"

// The fighter's radius for the geometric searches (a record of the global namespace).
struct FighterRadius {
    float value = 0.0f;
};

namespace Project::BattleModule {

// The only link from the simulation to the presentation.
struct FighterTransform {
    engine::Ref<FighterView> view;
    engine::Ref<engine::Transform> transform;
    int cellIndex = -1;

    static void AutoReset(FighterTransform& c);
};

struct FighterProperty {
    std::string characterId;
    Party party = Party::Player;
    Party originalParty = Party::Player;
    Race race = Race::craft;
    float moveSpeed = 0.0f;
    float atkInterval = 0.0f;
    float atkDistance = 0.0f;
    float atkCircleRange = 0.0f;
    float atkRectXRange = 0.0f;
    float atkRectZRange = 0.0f;
    float atkPunctureRange = 0.0f;
    float fighterRadius = 0.0f;
    int level = 0;
    int baseQuality = 0;
    int extraQuality = 0;
    int skill_1_Level = 0;
    int skill_2_Level = 0;
    int skill_3_Level = 0;
    int skill_4_Level = 0;
    float baseHP = 0.0f;
    float baseATK = 0.0f;
    float baseDEF = 0.0f;
    float additionPropHP = 0.0f;
    float additionPropATK = 0.0f;
    float additionPropDEF = 0.0f;
    float additionCooldown = 0.0f;
    // Resistance key -> value; pooled.
    IntFloatDictionary* additionResistance = nullptr;
    // When not 0, overrides skill 1's sheet cooldown.
    float Cooldown = 0.0f;
    float hpAdjust = 0.0f;
    float hpAdjustAdd = 0.0f;
    float atkAdjust = 0.0f;
    float atkAdjustAdd = 0.0f;
    float defAdjust = 0.0f;
    float defAdjustAdd = 0.0f;
    float propAdd_ExtraHP = 0.0f;
    float propAdd_ExtraDEF = 0.0f;
    float propAdd_ExtraATK = 0.0f;
    int propAdd_Skill_01 = 0;
    int propAdd_Skill_02 = 0;
    int propAdd_Skill_03 = 0;
    int propAdd_Skill_04 = 0;
    // Outer-buff keys; pooled. None differs from empty.
    StringList* propAdd_buffs = nullptr;

    // Gives the containers back; the numbers keep their values.
    static void AutoReset(FighterProperty& c);
};

struct FighterValue {
    float currentHP = 0.0f;
    float currentShield = 0.0f;
    float hpBeforeIncrease = 0.0f;
    int recAttackAcceptCount = 0;
    double recAttackDamagedValue = 0.0;
    int recSkillAcceptCount = 0;
    double recSkillDamagedValue = 0.0;
    int recHealAcceptCount = 0;
    float recHealedValue = 0.0f;
    int deathCount = 0;

    // Reads as the current shield; writing has no effect.
    [[nodiscard]] float maxShield() const { return currentShield; }
    void maxShield(float) {}
};

// Minions and projectiles: who created them.
struct FighterSource {
    int source = 0;
    std::string sourceModelId;
    int rootSource = 0;
    std::string rootSourceModelId;
};

// The fighter's rows of the "skill" sheet, each none or a row owned by the sheet.
struct SkillProperty {
    const Morvant::Utility::ExcelSheet::Row* skill_1 = nullptr;
    const Morvant::Utility::ExcelSheet::Row* skill_2 = nullptr;
    const Morvant::Utility::ExcelSheet::Row* skill_3 = nullptr;
    const Morvant::Utility::ExcelSheet::Row* skill_4 = nullptr;
};

// Seconds until the next normal attack.
struct AttackInterval {
    float time = 0.0f;
};

// Per-hit accumulators of one character, in field order: F float accumulator, B bool flag.
#define BG_FIGHTER_MONITOR_FIELDS(F, B)                                                      \
    F(IdealDamage) F(AppliedAttackDamageToHero) F(AppliedSkillDamageToHero)                  \
    F(AppliedAttackDamageToTroop) F(AppliedSkillDamageToTroop) F(NullifiedAttackDamageToHero) \
    F(NullifiedSkillDamageToHero) F(NullifiedAttackDamageToTroop)                            \
    F(NullifiedSkillDamageToTroop) F(ReceivedAttackDamageFromHero)                           \
    F(ReceivedSkillDamageFromHero) F(ReceivedAttackDamageFromTroop)                          \
    F(ReceivedSkillDamageFromTroop) F(InvincibleReducedDamage) B(IsDodged) F(DodgedDamage)    \
    B(IsImmune) F(ImmuneDamage) F(DefenceReducedDamage) F(BuffReducedDamage)                 \
    F(ResistanceReducedDamage) F(ClampReducedDamage) F(ShieldAbsorbedDamage) F(AppliedHeal)  \
    F(ReceivedHeal) B(IsStunned) B(IsSilenced) B(IsMoveSlowed) B(IsAttackSlowed)            \
    B(IsTaunted) B(IsCharmed)

struct FighterMonitor {
    std::string statisticsId;
#define BG_MONITOR_FLOAT(name) float name = 0.0f;
#define BG_MONITOR_FLAG(name) bool name = false;
    BG_FIGHTER_MONITOR_FIELDS(BG_MONITOR_FLOAT, BG_MONITOR_FLAG)
#undef BG_MONITOR_FLOAT
#undef BG_MONITOR_FLAG

    // Every accumulator and flag to 0 / false; statisticsId unchanged.
    void Clear();
    // Adds each accumulator of value and ORs each flag; statisticsId unchanged.
    void AddValue(const FighterMonitor& value);

    static void AutoReset(FighterMonitor& c);
};

// Unique ids of the looping effects the fighter started.
struct LoopEffectCaches {
    IntList* loopEffectIds = nullptr;

    // Takes a pooled list on first use, then appends (duplicates allowed).
    void Add(int effectUniqueId);
    // Removes the first occurrence; nothing without a list or without the id.
    void Remove(int effectUniqueId);

    static void AutoReset(LoopEffectCaches& c);
};

// Cell chosen in the formation editor, -1 none.
struct EditCell {
    int cell = -1;

    static void AutoReset(EditCell& c);
};

}  // namespace Project::BattleModule
