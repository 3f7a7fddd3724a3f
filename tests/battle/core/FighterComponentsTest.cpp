#include "battle/core/FighterComponents.h"

#include <gtest/gtest.h>

#include "battle/core/ContainerPools.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

class FighterComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllContainerPoolsForTests(); }
    void TearDown() override { ResetAllContainerPoolsForTests(); }
};

// A world that ends while fighters still hold pooled containers gives them back to their pools.
TEST_F(FighterComponentsTest, EndingWorldReturnsTheFightersContainers) {
    {
        ecs::World world;
        for (int i = 0; i < 3; ++i) {
            const int fighter = world.NewEntity();
            FighterProperty& property = world.GetPool<FighterProperty>().Add(fighter);
            property.propAdd_buffs = StringListPool::Allocate();
            property.propAdd_buffs->push_back("buff");
            world.GetPool<LoopEffectCaches>().Add(fighter).Add(40 + i);
        }
    }
    EXPECT_EQ(StringListPool::PooledCount(), 3u);
    EXPECT_EQ(IntListPool::PooledCount(), 3u);
}

TEST_F(FighterComponentsTest, MonitorAddValueSumsAndOrsFlagsButKeepsStatisticsId) {
    FighterMonitor total;
    total.statisticsId = "hero";
    total.IsDodged = true;
    total.IdealDamage = 1.5f;
    total.ReceivedHeal = 2.0f;

    FighterMonitor hit;
    hit.statisticsId = "other";
    hit.IdealDamage = 2.0f;
    hit.ReceivedHeal = 0.25f;
    hit.IsCharmed = true;  // IsDodged false must not clear the total's flag

    total.AddValue(hit);
    EXPECT_EQ(total.statisticsId, "hero");
    EXPECT_FLOAT_EQ(total.IdealDamage, 3.5f);
    EXPECT_FLOAT_EQ(total.ReceivedHeal, 2.25f);
    EXPECT_TRUE(total.IsDodged);
    EXPECT_TRUE(total.IsCharmed);
    EXPECT_FALSE(total.IsImmune);
}

// Sets every accumulator and flag, so a field missed by Clear or by the reset shows.
FighterMonitor FilledMonitor() {
    FighterMonitor m;
    m.statisticsId = "id";
#define BG_TEST_FLOAT(name) m.name = 3.0f;
#define BG_TEST_FLAG(name) m.name = true;
    BG_FIGHTER_MONITOR_FIELDS(BG_TEST_FLOAT, BG_TEST_FLAG)
#undef BG_TEST_FLOAT
#undef BG_TEST_FLAG
    return m;
}

void ExpectMonitorZero(const FighterMonitor& m) {
#define BG_TEST_FLOAT(name) EXPECT_EQ(m.name, 0.0f) << #name;
#define BG_TEST_FLAG(name) EXPECT_FALSE(m.name) << #name;
    BG_FIGHTER_MONITOR_FIELDS(BG_TEST_FLOAT, BG_TEST_FLAG)
#undef BG_TEST_FLOAT
#undef BG_TEST_FLAG
}

TEST_F(FighterComponentsTest, MonitorClearZeroesEverythingButStatisticsIdAndResetClearsItToo) {
    FighterMonitor cleared = FilledMonitor();
    cleared.Clear();
    ExpectMonitorZero(cleared);
    EXPECT_EQ(cleared.statisticsId, "id");

    FighterMonitor reset = FilledMonitor();
    FighterMonitor::AutoReset(reset);
    ExpectMonitorZero(reset);
    EXPECT_EQ(reset.statisticsId, "");
}

TEST_F(FighterComponentsTest, LoopEffectCachesTakesAListOnFirstAddAndRemovesOneOccurrence) {
    LoopEffectCaches caches;
    caches.Remove(3);  // no list yet: nothing
    EXPECT_EQ(caches.loopEffectIds, nullptr);

    caches.Add(3);
    caches.Add(5);
    caches.Add(3);
    ASSERT_NE(caches.loopEffectIds, nullptr);
    caches.Remove(3);
    EXPECT_EQ(*caches.loopEffectIds, (IntList{5, 3}));
    caches.Remove(9);
    EXPECT_EQ(*caches.loopEffectIds, (IntList{5, 3}));

    IntList* list = caches.loopEffectIds;
    LoopEffectCaches::AutoReset(caches);
    EXPECT_EQ(caches.loopEffectIds, nullptr);
    EXPECT_EQ(IntListPool::PooledCount(), 1u);
    EXPECT_EQ(IntListPool::Allocate(), list);
    IntListPool::Recycle(list);
}

TEST_F(FighterComponentsTest, MaxShieldReadsCurrentShieldAndIgnoresWrites) {
    FighterValue value;
    value.currentShield = 12.0f;
    value.maxShield(99.0f);
    EXPECT_EQ(value.maxShield(), 12.0f);
    EXPECT_EQ(value.currentShield, 12.0f);
}

TEST_F(FighterComponentsTest, TransformAndEditCellStartWithNoneOnFreshAndReusedSlots) {
    ecs::World world(8);
    auto& transforms = world.GetPool<FighterTransform>();
    auto& cells = world.GetPool<EditCell>();

    const int first = world.NewEntity();
    FighterTransform& fresh = transforms.Add(first);
    EXPECT_EQ(fresh.cellIndex, -1);
    EXPECT_FALSE(fresh.view);
    EXPECT_EQ(cells.Add(first).cell, -1);

    engine::GameObject* object = engine::GameObject::Create("fighter");
    fresh.transform = object->transform();
    ASSERT_TRUE(fresh.transform);
    fresh.cellIndex = 12;
    cells.Get(first).cell = 4;
    world.DelEntity(first);

    const int second = world.NewEntity();
    FighterTransform& reused = transforms.Add(second);
    EXPECT_EQ(&reused, &fresh);
    EXPECT_EQ(reused.cellIndex, -1);
    EXPECT_FALSE(reused.view);
    EXPECT_FALSE(reused.transform);  // the object is still alive: the hook dropped it
    EXPECT_EQ(cells.Add(second).cell, -1);
    engine::Object::DestroyImmediate(object);
}

TEST_F(FighterComponentsTest, PropertyOnReusedSlotKeepsNumbersButNotContainers) {
    ecs::World world(8);
    auto& properties = world.GetPool<FighterProperty>();

    const int first = world.NewEntity();
    FighterProperty& property = properties.Add(first);
    property.characterId = "100101";
    property.baseHP = 250.0f;
    property.level = 7;
    property.additionResistance = IntFloatDictionaryPool::Allocate();
    property.additionResistance->set(4, 0.5f);
    property.propAdd_buffs = StringListPool::Allocate();
    property.propAdd_buffs->push_back("outer");
    properties.Del(first);

    EXPECT_EQ(IntFloatDictionaryPool::PooledCount(), 1u);
    EXPECT_EQ(StringListPool::PooledCount(), 1u);

    const int second = world.NewEntity();
    const FighterProperty& reused = properties.Add(second);
    EXPECT_EQ(reused.additionResistance, nullptr);
    EXPECT_EQ(reused.propAdd_buffs, nullptr);
    EXPECT_EQ(reused.characterId, "100101");
    EXPECT_EQ(reused.baseHP, 250.0f);
    EXPECT_EQ(reused.level, 7);
}

TEST_F(FighterComponentsTest, HooklessFighterRecordsComeBackZeroed) {
    ecs::World world(8);
    auto& sources = world.GetPool<FighterSource>();
    const int first = world.NewEntity();
    sources.Add(first) = FighterSource{5, "m", 6, "r"};
    world.DelEntity(first);

    const FighterSource& reused = sources.Add(world.NewEntity());
    EXPECT_EQ(reused.source, 0);
    EXPECT_EQ(reused.sourceModelId, "");
    EXPECT_EQ(reused.rootSource, 0);
}

}  // namespace
}  // namespace Project::BattleModule
