#include "battle/core/BuffKinds.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "battle/core/BuffComponents.h"
#include "battle/core/SpecialBuffComponents.h"

// The kind tables and the records made from them: names, shapes and the record families.

namespace Project::BattleModule {
namespace {

constexpr int CountShape(BuffKind::StatShape shape) {
    int count = 0;
    for (const BuffKind::StatKindRow& row : BuffKind::kStatKinds) count += row.shape == shape ? 1 : 0;
    return count;
}
static_assert(BuffKind::kStatKinds.size() == 30 && BuffKind::kSpecialKinds.size() == 15);
static_assert(CountShape(BuffKind::StatShape::Sum) == 26 && CountShape(BuffKind::StatShape::Max) == 2);
static_assert(CountShape(BuffKind::StatShape::Keyed) == 1 && CountShape(BuffKind::StatShape::Instant) == 1);
// A tag reads its own row.
static_assert(BuffKind::ATK::kName == "ATK" && BuffKind::RangedAggravation::kName == "RangedAggravation");
static_assert(BuffKind::AttackCriticalDamage::kShape == BuffKind::StatShape::Max);
static_assert(BuffKind::Shield::kShape == BuffKind::StatShape::Instant);
static_assert(BuffKind::SheetSkill::kName == "SheetSkill");
static_assert(!std::is_same_v<BuffKind::ATK, BuffKind::DEF> && !std::is_same_v<BuffKind::Mark, BuffKind::Stack>);

template <class T>
concept SummedAggregate = requires(T c) {
    { c.resultIncrease_inner } -> std::same_as<float&>;
    { c.resultIncrease_outer } -> std::same_as<float&>;
    c.list;
    c.uniqueBuffs;
};
template <class T>
concept LargestAggregate = requires(T c) {
    { c.maxIncrease_inner } -> std::same_as<float&>;
    c.list;
};

static_assert(SummedAggregate<BuffIncreaseATK> && SummedAggregate<BuffIncreaseRangedAggravation>);
static_assert(SummedAggregate<BuffIncreaseReceiveHeal> && SummedAggregate<BuffIncreaseSkillMeleeMitigation>);
static_assert(LargestAggregate<BuffIncreaseAttackCriticalDamage> && LargestAggregate<BuffIncreaseSkillCriticalDamage>);
static_assert(!SummedAggregate<BuffIncreaseAttackCriticalDamage>);
static_assert(std::is_same_v<decltype(BuffIncreaseResistance::resultIncrease_inner), IntFloatDictionary*>);
static_assert(std::is_same_v<decltype(BuffSheetSkill::resultIncrease_outer), StringFloatDictionary*>);

// Each kind has records of its own (one ECS pool per kind).
static_assert(!std::is_same_v<BuffIncreaseATK, BuffIncreaseDEF>);
static_assert(!std::is_same_v<AddBuffIncreaseAttackMitigation, AddBuffIncreaseAttackAggravation>);
static_assert(!std::is_same_v<BuffDodgeAttackDamageData, BuffDodgeSkillDamageData>);
static_assert(!std::is_same_v<BuffImmuneSkillDamage, BuffDamageClamp>);
static_assert(!std::is_same_v<BuffMarkData, BuffInjuryInvalidData>);
static_assert(!std::is_same_v<ResistanceBuffMark, BuffDamageClampInvalid>);

// Request fields that differ between families.
static_assert(std::is_same_v<decltype(AddBuffImmuneAttackAndSkillDamage::buffCount_outer), int>);
static_assert(std::is_same_v<decltype(BuffImmuneAttackDamageData::count_inner), int>);
static_assert(std::is_same_v<decltype(AddBuffDodgeSkillDamage::probability_inner), float>);
static_assert(std::is_same_v<decltype(BuffDodgeAttackAndSkillDamage::resultProbability_outer), float>);
static_assert(std::is_same_v<decltype(AddBuffIncreaseResistance::type), int>);
static_assert(std::is_same_v<decltype(AddBuffIncreaseShield::userHpPercent), bool>);
static_assert(std::is_same_v<decltype(AddBuffDamageClamp::variableMin), VariableOption>);
static_assert(std::is_same_v<decltype(BuffDamageClampData::constantMax), float>);
static_assert(std::is_empty_v<BuffDamageClampInvalidData> && std::is_empty_v<RemoveBuffFlag>);

TEST(BuffKinds, RequestsStartZeroedAndHoldTheirFieldsInDeclaredOrder) {
    // Aggregate initialisation follows field order: a reordered field fails to compile or to match.
    const AddBuffIncreaseATK stat{3, 1.5f, "rage", 0.2f, 0.1f};
    EXPECT_EQ(stat.targetEntity, 3);
    EXPECT_EQ(stat.increase_outer, 0.1f);
    const AddBuffDamageThresholdGuard guard{1, 2, 0.0f, 50.0f, true};
    EXPECT_EQ(guard.damageThreshold, 50.0f);
    EXPECT_TRUE(guard.resetProgress);
    const AddBuffStack stack{2, -1.0f, "poison", 2.0f};
    EXPECT_EQ(stack.stackName, "poison");

    const AddBuffSheetSkill sheet{};
    EXPECT_EQ(sheet.targetEntity, 0);
    EXPECT_EQ(sheet.skillOption, SkillOption::Skill01);
    EXPECT_EQ(sheet.increase_inner, 0.0f);
}

TEST(BuffKinds, MarkGroupsAreTheirMembers) {
    auto bits = [](std::initializer_list<BuffMarkStatus> list) {
        int mask = 0;
        for (BuffMarkStatus s : list) mask |= static_cast<int>(s);
        return mask;
    };
    using S = BuffMarkStatus;
    EXPECT_EQ(static_cast<int>(S::BuffStatus),
              bits({S::Hyper, S::Taunt, S::NotTargetable, S::ImmuneCharm, S::ImmuneSetHPToZero,
                    S::ImmuneFatalDamage, S::AntiKnockback}));
    EXPECT_EQ(static_cast<int>(S::DebuffSataus),
              bits({S::CannotAct, S::CannotUseSkills, S::CannotActLv2, S::CannotNormalAttack}));
}

}  // namespace
}  // namespace Project::BattleModule
