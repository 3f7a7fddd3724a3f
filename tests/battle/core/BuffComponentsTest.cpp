#include "battle/core/BuffComponents.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "battle/core/BuffDataStorageComponents.h"
#include "battle/core/SpecialBuffComponents.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

class BuffComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllContainerPoolsForTests(); }
    void TearDown() override { ResetAllContainerPoolsForTests(); }
};

TEST_F(BuffComponentsTest, HeaderOnReusedSlotKeepsSourcerDurationAndName) {
    ecs::World world(8);
    auto& headers = world.GetPool<BuffDataHeader>();
    const int first = world.NewEntity();
    BuffDataHeader& fresh = headers.Add(first);
    EXPECT_EQ(fresh.master, -1);
    EXPECT_EQ(fresh.effectType, BuffEffectType::None);

    fresh = BuffDataHeader{4, 5, 2.5f, "burn", BuffEffectType::Debuff};
    world.DelEntity(first);

    const BuffDataHeader& reused = headers.Add(world.NewEntity());
    EXPECT_EQ(reused.master, -1);
    EXPECT_EQ(reused.effectType, BuffEffectType::None);
    EXPECT_EQ(reused.sourcer, 4);
    EXPECT_EQ(reused.duration, 2.5f);
    EXPECT_EQ(reused.uniqueName, "burn");
}

// Every aggregate that holds a buff list and a name map.
template <class Aggregate>
class BuffAggregateResetTest : public BuffComponentsTest {};

using ListAggregates = ::testing::Types<
    BuffIncreaseATK, BuffIncreaseDEF, BuffIncreaseHP, BuffIncreaseResistance, BuffIncreaseMoveSpeed,
    BuffIncreaseAttack, BuffIncreaseAttackSpeed, BuffIncreaseAttackCritical, BuffIncreaseAttackCriticalDamage,
    BuffIncreaseSkill, BuffIncreaseSkillCritical, BuffIncreaseSkillCriticalDamage, BuffIncreaseReceiveHeal,
    BuffIncreaseAttackMitigation, BuffIncreaseAttackMeleeMitigation, BuffIncreaseAttackRangedMitigation,
    BuffIncreaseSkillMitigation, BuffIncreaseSkillMeleeMitigation, BuffIncreaseSkillRangedMitigation,
    BuffIncreaseMeleeMitigation, BuffIncreaseRangedMitigation, BuffIncreaseAttackAggravation,
    BuffIncreaseAttackMeleeAggravation, BuffIncreaseAttackRangedAggravation, BuffIncreaseSkillAggravation,
    BuffIncreaseSkillMeleeAggravation, BuffIncreaseSkillRangedAggravation, BuffIncreaseMeleeAggravation,
    BuffIncreaseRangedAggravation, BuffDodgeAttackDamage, BuffDodgeSkillDamage, BuffDodgeAttackAndSkillDamage,
    BuffImmuneAttackDamage, BuffImmuneSkillDamage, BuffImmuneAttackAndSkillDamage, BuffDamageClamp,
    BuffDamageClampInvalid, ResistanceBuffMark, BuffInjuryInvalid, BuffMark, BuffLockHP, BuffSheetSkill>;
TYPED_TEST_SUITE(BuffAggregateResetTest, ListAggregates);

// Sets a value field to a non-zero value, or gives a map field a pooled map with an entry.
template <class Field>
void Fill(Field& field) {
    if constexpr (std::is_same_v<Field, IntFloatDictionary*> || std::is_same_v<Field, StringFloatDictionary*>) {
        field = ContainerPool<std::remove_pointer_t<Field>>::Allocate();
        (*field)[{}] = 1.0f;
    } else if constexpr (std::is_same_v<Field, bool>) {
        field = true;
    } else {
        field = Field{3};
    }
}

template <class Field>
void ExpectCleared(const Field& field, const char* name) {
    if constexpr (std::is_pointer_v<Field>) {
        EXPECT_EQ(field, nullptr) << name;
    } else {
        EXPECT_EQ(field, Field{}) << name;
    }
}

// Applies op(field, name) to each value field the aggregate has.
template <class Aggregate, class Op>
void ForEachValueField(Aggregate& c, Op op) {
    if constexpr (requires { c.resultIncrease_inner; }) {
        op(c.resultIncrease_inner, "resultIncrease_inner");
        op(c.resultIncrease_outer, "resultIncrease_outer");
    }
    if constexpr (requires { c.maxIncrease_inner; }) {
        op(c.maxIncrease_inner, "maxIncrease_inner");
        op(c.maxIncrease_outer, "maxIncrease_outer");
    }
    if constexpr (requires { c.resultProbability_inner; }) {
        op(c.resultProbability_inner, "resultProbability_inner");
        op(c.resultProbability_outer, "resultProbability_outer");
    }
    if constexpr (requires { c.typeMask; }) op(c.typeMask, "typeMask");
    if constexpr (requires { c.markMask; }) op(c.markMask, "markMask");
    if constexpr (requires { c.resultMinimumHP; }) {
        op(c.resultMinimumHP, "resultMinimumHP");
        op(c.hasTriggered, "hasTriggered");
    }
}

TYPED_TEST(BuffAggregateResetTest, ResetGivesContainersBackAndZeroesValues) {
    TypeParam aggregate;
    aggregate.list = IntListPool::Allocate();
    aggregate.list->push_back(11);
    aggregate.uniqueBuffs = StringIntDictionaryPool::Allocate();
    aggregate.uniqueBuffs->set("name", 11);
    ForEachValueField(aggregate, [](auto& field, const char*) { Fill(field); });
    const std::size_t valueMaps = IntFloatDictionaryPool::PooledCount() + StringFloatDictionaryPool::PooledCount();

    TypeParam::AutoReset(aggregate);
    EXPECT_EQ(aggregate.list, nullptr);
    EXPECT_EQ(aggregate.uniqueBuffs, nullptr);
    EXPECT_EQ(IntListPool::PooledCount(), 1u);
    EXPECT_EQ(StringIntDictionaryPool::PooledCount(), 1u);
    ForEachValueField(aggregate, [](auto& field, const char* name) { ExpectCleared(field, name); });
    if constexpr (requires { requires std::is_pointer_v<decltype(aggregate.resultIncrease_inner)>; }) {
        EXPECT_EQ(IntFloatDictionaryPool::PooledCount() + StringFloatDictionaryPool::PooledCount(), valueMaps + 2);
    }

    // A second reset (a never-filled slot) gives nothing back.
    TypeParam::AutoReset(aggregate);
    EXPECT_EQ(IntListPool::PooledCount(), 1u);
}

TEST_F(BuffComponentsTest, LastBuffDeletedNextAggregateOfKindStartsFromZero) {
    ecs::World world(8);
    auto& aggregates = world.GetPool<BuffIncreaseHP>();
    const int fighter = world.NewEntity();
    BuffIncreaseHP& hp = aggregates.Add(fighter);
    hp.list = IntListPool::Allocate();
    hp.list->push_back(3);
    hp.resultIncrease_inner = 0.5f;
    aggregates.Del(fighter);

    const BuffIncreaseHP& next = aggregates.Add(world.NewEntity());
    EXPECT_EQ(next.resultIncrease_inner, 0.0f);
    EXPECT_EQ(next.list, nullptr);
    EXPECT_EQ(IntListPool::PooledCount(), 1u);
}

TEST_F(BuffComponentsTest, ThresholdGuardStartsWithoutBuffEntity) {
    ecs::World world(8);
    const BuffDamageThresholdGuard& guard = world.GetPool<BuffDamageThresholdGuard>().Add(world.NewEntity());
    EXPECT_EQ(guard.buffEntity, -1);
    EXPECT_EQ(guard.currentDamageBudget, 0.0f);

    BuffDamageThresholdGuard used{40.0f, 7};
    BuffDamageThresholdGuard::AutoReset(used);
    EXPECT_EQ(used.buffEntity, -1);
    EXPECT_EQ(used.currentDamageBudget, 0.0f);
}

TEST_F(BuffComponentsTest, RequestWhoseTargetsWereMovedGivesNothingBack) {
    ecs::World world(8);
    auto& targets = world.GetPool<TargetEntities>();
    const int request = world.NewEntity();
    const int buff = world.NewEntity();
    targets.Add(request).Targets = IntListPool::Allocate();

    // The applier moves the list onto the buff entity and sets the request's field to none.
    targets.Add(buff).Targets = targets.Get(request).Targets;
    targets.Get(request).Targets = nullptr;
    targets.Del(request);
    EXPECT_EQ(IntListPool::PooledCount(), 0u);

    targets.Del(buff);
    EXPECT_EQ(IntListPool::PooledCount(), 1u);
}

TEST_F(BuffComponentsTest, StackAndDataStorageResetsGiveEveryContainerBack) {
    BuffStack stack{IntListPool::Allocate(), StringFloatDictionaryPool::Allocate()};
    BuffDataStorage storage{StringIntDictionaryPool::Allocate()};
    BuffDataStorageContent content;
    content.fighterData = IntListPool::Allocate();
    WriteBuffDataStorage write;
    write.dataFighter = IntListPool::Allocate();

    BuffStack::AutoReset(stack);
    BuffDataStorage::AutoReset(storage);
    BuffDataStorageContent::AutoReset(content);
    WriteBuffDataStorage::AutoReset(write);
    EXPECT_EQ(stack.list, nullptr);
    EXPECT_EQ(stack.stackValues, nullptr);
    EXPECT_EQ(storage.storages, nullptr);
    EXPECT_EQ(content.fighterData, nullptr);
    EXPECT_EQ(write.dataFighter, nullptr);
    EXPECT_EQ(IntListPool::PooledCount(), 3u);
    EXPECT_EQ(StringFloatDictionaryPool::PooledCount(), 1u);
    EXPECT_EQ(StringIntDictionaryPool::PooledCount(), 1u);
}

}  // namespace
}  // namespace Project::BattleModule
