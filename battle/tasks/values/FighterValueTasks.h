#pragma once

#include <string>

#include "battle/core/BuffEnums.h"
#include "battle/core/SharedFighter.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/core/ValueCombination.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// The readings of GetFighterValue, as tree assets store them.
enum class ValueOption : int {
    CurrentHP = 0,
    MaxHP = 1,
    HPRatio = 2,
    CurrentShield = 3,
    MaxShield = 4,
    ShieldRatio = 5,
    CurrentATK = 6,
    CurrentDEF = 7,
    AttackAcceptCount = 8,
    SkillAcceptCount = 9,
    TotalDamageAcceptCount = 10,
    AttackDamagedValue = 11,
    SkillDamagedValue = 12,
    TotalDamagedValue = 13,
    AttackDamagedDivideMaxHPRatio = 14,
    SkillDamagedDivideMaxHPRatio = 15,
    TotalDamagedDivideMaxHPRatio = 16,
    HealAcceptCount = 17,
    HealedValue = 18,
    Level = 19,
    Skill_1_Level = 20,
    Skill_2_Level = 21,
    Skill_3_Level = 22,
    Skill_4_Level = 23,
    DeathCount = 24,
    CharacterId = 25,
    SkinId = 26,
    MoveSpeed = 27,
    BaseQuality = 28,
    ExtraQuality = 29,
    TotalQuality = 30,
};

// How GetSkillValue joins a skill-row value with the sheet-skill buffs on it.
enum class SkillAdditionOption : int { Plus = 0, Multiply = 1, MultiplyOnePlus = 2 };

// Which creator GetFighterSource looks for.
enum class SourceOption : int { Parent = 0, ParentMinion = 1, ParentMinionOrCharacter = 2, Origin = 3 };

// Reads one value of the own fighter (or of the first member of target when that is a live
// fighter) into storeInt, storeFloat or storeString, as the reading's kind is; the other two
// keep their values. An unknown option, or a subject without fighter data, writes nothing.
// Success always.
class GetFighterValue : public BattleTask<BaseAction> {
public:
    bool isTargetSelf = true;
    SharedFighter target;
    ValueOption valueOption = ValueOption::CurrentHP;
    ValueCombination valueCombination = ValueCombination::All;
    bt::SharedInt storeInt;
    bt::SharedFloat storeFloat;
    bt::SharedString storeString;

    bt::TaskStatus OnUpdateInherit() override;
    void getValue(int fighterEntity);
    void setInt(int value) { storeInt.SetValue(value); }
    void setFloat(float value) { storeFloat.SetValue(value); }
    void setString(const std::string& value) { storeString.SetValue(value); }
    static void Reflect(engine::TypeBuilder<GetFighterValue>& type);
};

// storeFloat = a column of one of the fighter's skill rows joined with the sheet-skill buffs
// on the key "<skill>_<column>", as valueCombination and skillAdditionOption choose. A fighter
// without that skill row, or an unknown option, leaves storeFloat unchanged. Success always.
class GetSkillValue : public BattleTask<BaseAction, BuffSheetSkill> {
public:
    bool isTargetSelf = true;
    SharedFighter target;
    SkillOption skillOption = SkillOption::Skill01;
    bt::SharedString rowkey;
    ValueCombination valueCombination = ValueCombination::All;
    SkillAdditionOption skillAdditionOption = SkillAdditionOption::Plus;
    bt::SharedFloat storeFloat;

    bt::TaskStatus OnUpdateInherit() override;
    void getValue(int fighterEntity);
    static void Reflect(engine::TypeBuilder<GetSkillValue>& type);
};

// storeFighter = exactly the creator of the first member of target that sourceOption names,
// or -1 when there is none. Success always.
class GetFighterSource : public BattleTask<BaseAction> {
public:
    SharedFighter target;
    SourceOption sourceOption = SourceOption::Parent;
    SharedFighter storeFighter;

    bt::TaskStatus OnUpdateInherit() override;
    // Walks up the chain of creators from targetEntity; -1 when nothing fits.
    [[nodiscard]] int findSource(int targetEntity, SourceOption option) const;
    static void Reflect(engine::TypeBuilder<GetFighterSource>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
