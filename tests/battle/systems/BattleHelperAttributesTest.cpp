/*
 * Checks the numbers BattleHelper derives from a fighter's components: maximum HP, ATK, DEF, move
 * speed, the HP kept when buffs change, and the alive and dying tests. Each test adds components
 * to the pools of the shared context and then calls the static helper with a ValueCombination that
 * selects which parts count. The move-speed bounds are static and are kept after the first
 * successful read, so the parameter sheet has to be set before the first speed query, and the
 * fixture resets the bounds around each test.
 */
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "BattleContextFixture.h"
#include "battle/systems/BattleHelper.h"
#include "platform/ecs/EcsError.h"

namespace Project::BattleModule {
namespace {

using battletest::BattleContextTest;
using battletest::MakeSheet;

// Rows are found by id and the values are text: a minimum factor of 0.2 and a maximum of 2.
constexpr const char* kParameterSheet = R"({"sheet":"parameter","ids":["move_speed_min","move_speed_max"],
    "keys":[{"key":"value_float","type":"float"}],"datas":[["0.2"],["2"]]})";
// A valid sheet that lacks both move-speed rows, to tell a missing row from a missing sheet.
constexpr const char* kParameterSheetWithoutBounds = R"({"sheet":"parameter","ids":["mitigation_max"],
    "keys":[{"key":"value_float","type":"float"}],"datas":[["0.75"]]})";

enum class Attribute { MaxHP, ATK, DEF };

// One row of the attribute table. combination is an int so that values without a known meaning,
// such as 4 and 7, can be passed too. hasAggregate false means the fighter has no buff component
// at all, which is a different path from a component holding zeros.
struct AttributeCase {
    const char* name;
    Attribute attribute;
    float inner;
    float outer;
    bool hasAggregate;
    int combination;
    float expected;
};

// GoogleTest finds this overload by the argument type and prints the case name in messages instead
// of the raw bytes of the struct.
void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }

class AttributeFormulaTest : public BattleContextTest, public ::testing::WithParamInterface<AttributeCase> {};

// Sheet value S = 2 * 100 (+ 10 for HP); extras E = 20 + S * 1.5: HP S 210, E 335; ATK/DEF S 200, E 320.
TEST_P(AttributeFormulaTest, CombinesSheetValueExtrasAndBuffParts) {
    const AttributeCase& c = GetParam();
    const int fighter = NewFighter(100.0f, 100.0f, 100.0f);
    FighterProperty& p = shared.FighterPropertyPool->Get(fighter);
    p.hpAdjust = p.atkAdjust = p.defAdjust = 2.0f;
    p.hpAdjustAdd = 10.0f;
    // A value this large cannot go unnoticed: if it were added, the ATK sheet value would be 1200
    // and not 200.
    p.atkAdjustAdd = p.defAdjustAdd = 1000.0f;  // read by no formula
    p.additionPropHP = p.additionPropATK = p.additionPropDEF = 0.5f;
    p.propAdd_ExtraHP = p.propAdd_ExtraATK = p.propAdd_ExtraDEF = 20.0f;
    const auto combination = static_cast<ValueCombination>(c.combination);

    float result = 0.0f;
    // Generic, so one lambda serves the three pools. It must run before the getter, and it adds
    // nothing when the case wants no buff component.
    auto withBuff = [&](auto* pool) {
        if (c.hasAggregate) {
            auto& aggregate = pool->Add(fighter);
            aggregate.resultIncrease_inner = c.inner;
            aggregate.resultIncrease_outer = c.outer;
        }
    };
    switch (c.attribute) {
        case Attribute::MaxHP:
            withBuff(shared.BuffIncreaseHPPool);
            result = BattleHelper::GetFighterMaxHP(shared, fighter, combination);
            break;
        case Attribute::ATK:
            withBuff(shared.BuffIncreaseATKPool);
            result = BattleHelper::GetFighterATK(shared, fighter, combination);
            break;
        case Attribute::DEF:
            withBuff(shared.BuffIncreaseDEFPool);
            result = BattleHelper::GetFighterDEF(shared, fighter, combination);
            break;
    }
    EXPECT_FLOAT_EQ(result, c.expected);
}

// Full value is sheet value plus extras, times 1 + inner + outer: HP 335 * 1.3 = 435.5, ATK 320 *
// 1.75 = 560. Combination 1 drops inner (335 * 1.1 = 368.5), 2 gives the sheet value alone, 3 the
// bare buff sum, and unknown values give 0. ATK and DEF stop at 0 when the factor turns negative,
// as with 1 - 1.5 - 0.2 = -0.7, while HP does not: 335 * (1 - 2) = -335. Names become part of the
// test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeFormulaTest,
    ::testing::Values(
        AttributeCase{"HpAll", Attribute::MaxHP, 0.2f, 0.1f, true, 0, 435.5f},
        AttributeCase{"HpExceptInner", Attribute::MaxHP, 0.2f, 0.1f, true, 1, 368.5f},
        AttributeCase{"HpSheetOnly", Attribute::MaxHP, 0.2f, 0.1f, true, 2, 210.0f},
        AttributeCase{"HpBuffOnly", Attribute::MaxHP, 0.2f, 0.1f, true, 3, 0.3f},
        AttributeCase{"HpCombination4", Attribute::MaxHP, 0.2f, 0.1f, true, 4, 0.0f},
        AttributeCase{"HpNoAggregateAll", Attribute::MaxHP, 0.0f, 0.0f, false, 0, 335.0f},
        AttributeCase{"HpNoAggregateExceptInner", Attribute::MaxHP, 0.0f, 0.0f, false, 1, 335.0f},
        AttributeCase{"HpNoAggregateBuffOnly", Attribute::MaxHP, 0.0f, 0.0f, false, 3, 0.0f},
        AttributeCase{"HpLargeNegativeBuffIsNotFloored", Attribute::MaxHP, -2.0f, 0.0f, true, 0, -335.0f},
        AttributeCase{"AtkAll", Attribute::ATK, 0.25f, 0.5f, true, 0, 560.0f},
        AttributeCase{"AtkExceptInner", Attribute::ATK, 0.25f, 0.5f, true, 1, 480.0f},
        AttributeCase{"AtkSheetOnly", Attribute::ATK, 0.25f, 0.5f, true, 2, 200.0f},
        AttributeCase{"AtkBuffsBelowMinusOneFloorAtZero", Attribute::ATK, -1.5f, -0.2f, true, 0, 0.0f},
        AttributeCase{"AtkExceptInnerFloorsAtZero", Attribute::ATK, 0.0f, -1.5f, true, 1, 0.0f},
        AttributeCase{"AtkBuffOnlyStaysNegative", Attribute::ATK, -1.5f, -0.2f, true, 3, -1.7f},
        AttributeCase{"AtkCombination7", Attribute::ATK, 0.0f, 0.0f, false, 7, 0.0f},
        AttributeCase{"DefAll", Attribute::DEF, 0.25f, 0.5f, true, 0, 560.0f},
        AttributeCase{"DefBuffsBelowMinusOneFloorAtZero", Attribute::DEF, -3.0f, 0.0f, true, 0, 0.0f},
        AttributeCase{"DefBuffOnlyStaysNegative", Attribute::DEF, -3.0f, 0.5f, true, 3, -2.5f},
        AttributeCase{"DefNoAggregateExceptInner", Attribute::DEF, 0.0f, 0.0f, false, 1, 320.0f}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.name); });

TEST_F(BattleContextTest, ExplicitBaseReplacesTheStoredBase) {
    const int fighter = NewFighter(100.0f, 100.0f, 100.0f);
    shared.FighterPropertyPool->Get(fighter).hpAdjustAdd = 5.0f;
    // The passed 40 takes the place of the stored 100, but the stored adjustments still apply: 40
    // + 5 = 45 for HP. ATK and DEF have none here and stay at 40.
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterMaxHP(shared, fighter, 40.0f, ValueCombination::SheetDataOnly), 45.0f);
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterATK(shared, fighter, 40.0f, ValueCombination::All), 40.0f);
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterDEF(shared, fighter, 40.0f, ValueCombination::All), 40.0f);
}

TEST_F(BattleContextTest, NegativeAdditiveHpAdjustGivesNegativeSheetHp) {
    const int fighter = NewFighter(10.0f);
    // 10 - 30 = -20: the sheet value of HP has no lower limit either.
    shared.FighterPropertyPool->Get(fighter).hpAdjustAdd = -30.0f;
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterMaxHP(shared, fighter, ValueCombination::SheetDataOnly), -20.0f);
}

TEST_F(BattleContextTest, FighterWithoutPropertyHasZeroAttributes) {
    // The entity is tagged as a character but has no FighterProperty, so the getters must return 0
    // and not fail on the missing component.
    const int entity = world.NewEntity();
    shared.TagCharacterPool->Add(entity);
    EXPECT_EQ(BattleHelper::GetFighterMaxHP(shared, entity, ValueCombination::All), 0.0f);
    EXPECT_EQ(BattleHelper::GetFighterATK(shared, entity, ValueCombination::All), 0.0f);
    EXPECT_EQ(BattleHelper::GetFighterMoveSpeed(shared, entity, ValueCombination::SheetDataOnly), 0.0f);
}

struct MoveSpeedCase {
    const char* name;
    float inner;
    float outer;
    int combination;
    float expected;
};

void PrintTo(const MoveSpeedCase& c, std::ostream* os) { *os << c.name; }

class MoveSpeedTest : public BattleContextTest, public ::testing::WithParamInterface<MoveSpeedCase> {};

// Bounds 0.2 and 2; moveSpeed 5.
TEST_P(MoveSpeedTest, ClampsTheBuffFactorNotTheSpeed) {
    const MoveSpeedCase& c = GetParam();
    // Has to come before the query below, which reads the bounds from this sheet.
    shared.parameterSheet = MakeSheet(kParameterSheet);
    const int fighter = NewFighter(0.0f, 0.0f, 0.0f, 5.0f);
    auto& buff = shared.BuffIncreaseMoveSpeedPool->Add(fighter);
    buff.resultIncrease_inner = c.inner;
    buff.resultIncrease_outer = c.outer;
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterMoveSpeed(shared, fighter, static_cast<ValueCombination>(c.combination)),
                    c.expected);
}

// The factor 1 + inner + outer is held between 0.2 and 2 and then multiplied by the speed 5: 1 + 2
// = 3 becomes 2 and gives 10, and 1 - 0.95 = 0.05 becomes 0.2 and gives 1. Clamping the speed
// itself would give 2 for the first case. The sheet-only and buff-only results skip the clamp, so
// 2 + 3 stays 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveSpeedTest,
    ::testing::Values(MoveSpeedCase{"FactorThreeCappedAtTwo", 2.0f, 0.0f, 0, 10.0f},
                      MoveSpeedCase{"FactorBelowMinimumRaised", -0.95f, 0.0f, 0, 1.0f},
                      MoveSpeedCase{"FactorInsideBounds", 0.25f, 0.25f, 0, 7.5f},
                      MoveSpeedCase{"ExceptInnerIgnoresInner", 5.0f, 0.5f, 1, 7.5f},
                      MoveSpeedCase{"ExceptInnerCapped", 0.0f, 4.0f, 1, 10.0f},
                      MoveSpeedCase{"SheetOnlyUnclamped", 5.0f, 5.0f, 2, 5.0f},
                      MoveSpeedCase{"BuffOnlyUnclamped", 2.0f, 3.0f, 3, 5.0f},
                      MoveSpeedCase{"Combination4", 0.0f, 0.0f, 4, 0.0f}),
    [](const ::testing::TestParamInfo<MoveSpeedCase>& info) { return std::string(info.param.name); });

TEST_F(BattleContextTest, MoveSpeedWithoutAggregateUsesFactorOne) {
    shared.parameterSheet = MakeSheet(kParameterSheet);
    const int fighter = NewFighter(0.0f, 0.0f, 0.0f, 5.0f);
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterMoveSpeed(shared, fighter, ValueCombination::All), 5.0f);
    // With no buff component the buff sum is 0, while the factor used for the full speed is still
    // 1.
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterMoveSpeed(shared, fighter, ValueCombination::BuffOnly), 0.0f);
}

TEST_F(BattleContextTest, MoveSpeedBoundsAreReadOnceForTheRun) {
    shared.parameterSheet = MakeSheet(kParameterSheet);
    const int fighter = NewFighter(0.0f, 0.0f, 0.0f, 5.0f);
    shared.BuffIncreaseMoveSpeedPool->Add(fighter).resultIncrease_inner = 2.0f;
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterMoveSpeed(shared, fighter, ValueCombination::All), 10.0f);
    EXPECT_FLOAT_EQ(BattleHelper::moveSpeedMin, 0.2f);
    EXPECT_FLOAT_EQ(BattleHelper::moveSpeedMax, 2.0f);

    // Another battle world with other bounds still sees the first ones.
    SharedData other;
    // The second context shares the pools, so the same fighter id works in it. Its sheet has no
    // bounds and would give speed 0 if it were read; 10 shows that the first bounds are still in
    // use.
    other.FighterPropertyPool = shared.FighterPropertyPool;
    other.BuffIncreaseMoveSpeedPool = shared.BuffIncreaseMoveSpeedPool;
    other.parameterSheet = MakeSheet(kParameterSheetWithoutBounds);
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterMoveSpeed(other, fighter, ValueCombination::All), 10.0f);
}

TEST_F(BattleContextTest, FirstMoveSpeedQueryReadsTheBoundsWhateverItsCombination) {
    for (ValueCombination first : {ValueCombination::SheetDataOnly, ValueCombination::BuffOnly,
                                   static_cast<ValueCombination>(4)}) {
        // A negative minimum alone marks the bounds as unread, so resetting it makes the next
        // query read the sheet again.
        BattleHelper::moveSpeedMin = -1.0f;
        shared.parameterSheet = MakeSheet(kParameterSheet);
        const int fighter = NewFighter(0.0f, 0.0f, 0.0f, 5.0f);
        (void)BattleHelper::GetFighterMoveSpeed(shared, fighter, first);
        EXPECT_FLOAT_EQ(BattleHelper::moveSpeedMin, 0.2f) << static_cast<int>(first);
        EXPECT_FLOAT_EQ(BattleHelper::moveSpeedMax, 2.0f) << static_cast<int>(first);

        // A sheet set after the first query is not read.
        shared.parameterSheet = MakeSheet(kParameterSheetWithoutBounds);
        // The factor 1 + 2 = 3 is cut to 2 by the bounds already held, giving 10; the new sheet
        // would give 0.
        shared.BuffIncreaseMoveSpeedPool->Add(fighter).resultIncrease_inner = 2.0f;
        EXPECT_FLOAT_EQ(BattleHelper::GetFighterMoveSpeed(shared, fighter, ValueCombination::All), 10.0f);
    }
}

TEST_F(BattleContextTest, SheetWithoutBoundRowsStopsEveryFighter) {
    shared.parameterSheet = MakeSheet(kParameterSheetWithoutBounds);
    const int fighter = NewFighter(0.0f, 0.0f, 0.0f, 5.0f);
    // Missing rows count as 0, so the factor is clamped to 0 and the fighter stands still. The
    // stored minimum of 0 is no longer negative, so this result counts as read and lasts.
    EXPECT_EQ(BattleHelper::GetFighterMoveSpeed(shared, fighter, ValueCombination::All), 0.0f);
    EXPECT_EQ(BattleHelper::GetFighterMoveSpeed(shared, fighter, ValueCombination::ExceptInnerBuff), 0.0f);
    EXPECT_EQ(BattleHelper::moveSpeedMin, 0.0f);
}

TEST_F(BattleContextTest, MoveSpeedWithoutParameterSheetIsZeroUntilTheSheetArrives) {
    const int fighter = NewFighter(0.0f, 0.0f, 0.0f, 5.0f);
    // Without a sheet the query gives 0 and leaves the bounds unread, so a sheet that arrives
    // later still takes effect.
    EXPECT_EQ(BattleHelper::GetFighterMoveSpeed(shared, fighter, ValueCombination::All), 0.0f);
    EXPECT_EQ(BattleHelper::moveSpeedMin, -1.0f);  // not latched
    shared.parameterSheet = MakeSheet(kParameterSheet);
    EXPECT_FLOAT_EQ(BattleHelper::GetFighterMoveSpeed(shared, fighter, ValueCombination::All), 5.0f);
}

// One change of the buff total from before to after, for a fighter with the given maximum and
// current HP. Both totals are fractions of the maximum, so 0.5 means half as much again.
struct HpVariationCase {
    const char* name;
    float maxHpWithoutBuffs;
    float currentHP;
    float before;
    float after;
    float expected;
};

void PrintTo(const HpVariationCase& c, std::ostream* os) { *os << c.name; }

class HpVariationTest : public BattleContextTest, public ::testing::WithParamInterface<HpVariationCase> {};

TEST_P(HpVariationTest, KeepsTheHpRatio) {
    const HpVariationCase& c = GetParam();
    const int fighter = NewFighter(c.maxHpWithoutBuffs);
    shared.FighterValuePool->Add(fighter).currentHP = c.currentHP;
    // The shield is set only to show that changing the maximum leaves it alone.
    shared.FighterValuePool->Get(fighter).currentShield = 7.0f;
    BattleHelper::SetFighterHPVariation(shared, fighter, c.before, c.after);
    EXPECT_FLOAT_EQ(shared.FighterValuePool->Get(fighter).currentHP, c.expected);
    EXPECT_EQ(shared.FighterValuePool->Get(fighter).currentShield, 7.0f);
}

// Current HP is scaled by new maximum over old: 100 of 200 with +0.5 becomes 100 * 300 / 200 =
// 150. A positive result below 1 is raised to 1, so 0.8 * 100 / 200 = 0.4 does not kill the
// fighter, but 0 and negative HP are not raised. When the old maximum is zero, negative or not a
// number there is no usable ratio, and the HP stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, HpVariationTest,
    ::testing::Values(HpVariationCase{"HalfHpGrowsWithMaximum", 200.0f, 100.0f, 0.0f, 0.5f, 150.0f},
                      HpVariationCase{"ShrinkBelowOneBecomesOne", 200.0f, 0.8f, 0.0f, -0.5f, 1.0f},
                      HpVariationCase{"ZeroStaysZero", 200.0f, 0.0f, 0.0f, 1.0f, 0.0f},
                      HpVariationCase{"NegativeStaysNegative", 200.0f, -10.0f, 0.0f, 1.0f, -20.0f},
                      HpVariationCase{"ZeroOldMaximumKeepsHp", 0.0f, 50.0f, 0.0f, 1.0f, 50.0f},
                      HpVariationCase{"OldBuffTotalMinusOneKeepsHp", 200.0f, 50.0f, -1.0f, 0.0f, 50.0f},
                      HpVariationCase{"OldBuffTotalBelowMinusOneKeepsHp", 200.0f, 50.0f, -1.5f, 0.0f, 50.0f},
                      HpVariationCase{"OldBuffTotalNotANumberKeepsHp", 200.0f, 50.0f,
                                      std::numeric_limits<float>::quiet_NaN(), 0.0f, 50.0f}),
    [](const ::testing::TestParamInfo<HpVariationCase>& info) { return std::string(info.param.name); });

// Each test looks for one component: TagCharacter for a character, FighterTransform for a fighter,
// TagDying for a dying one. The entities below carry different mixes of them to show that the
// three answers are independent.
TEST_F(BattleContextTest, StatusTests) {
    const int character = NewFighter();
    shared.TagCharacterPool->Add(character);
    shared.FighterTransformPool->Add(character);
    const int dyingWithoutTransform = world.NewEntity();
    world.GetPool<TagDying>().Add(dyingWithoutTransform);
    const int projectile = world.NewEntity();
    shared.FighterTransformPool->Add(projectile);
    const int deleted = world.NewEntity();
    shared.TagCharacterPool->Add(deleted);
    world.DelEntity(deleted);

    // Negative, deleted and never created ids all answer false instead of throwing, so callers may
    // pass a stored id that has gone stale.
    for (int id : {-1, deleted, 4095, 100000}) {
        EXPECT_FALSE(BattleHelper::IsEntityCharacterAndAlive(world, id)) << id;
        EXPECT_FALSE(BattleHelper::IsEntityFighterAndAlive(world, id)) << id;
        EXPECT_FALSE(BattleHelper::IsEntityFighterAndDying(world, id)) << id;
    }
    EXPECT_TRUE(BattleHelper::IsEntityCharacterAndAlive(world, character));
    EXPECT_TRUE(BattleHelper::IsEntityFighterAndAlive(world, character));
    EXPECT_FALSE(BattleHelper::IsEntityFighterAndDying(world, character));
    EXPECT_FALSE(BattleHelper::IsEntityCharacterAndAlive(world, projectile));
    // A projectile has a FighterTransform but no TagCharacter, so it counts as a living fighter
    // and not as a character.
    EXPECT_TRUE(BattleHelper::IsEntityFighterAndAlive(world, projectile));

    // Dying fighters are still living fighters; dying needs no FighterTransform.
    world.GetPool<TagDying>().Add(character);
    EXPECT_TRUE(BattleHelper::IsEntityFighterAndAlive(world, character));
    EXPECT_TRUE(BattleHelper::IsEntityFighterAndDying(world, character));
    EXPECT_TRUE(BattleHelper::IsEntityFighterAndDying(world, dyingWithoutTransform));
    EXPECT_FALSE(BattleHelper::IsEntityFighterAndAlive(world, dyingWithoutTransform));

    // A null world is an error and not a plain false. The cast gives nullptr the pointer type,
    // since the other calls pass the world itself.
    EXPECT_THROW((void)BattleHelper::IsEntityFighterAndAlive(static_cast<const ecs::World*>(nullptr), character),
                 ecs::EcsError);
}

}  // namespace
}  // namespace Project::BattleModule
