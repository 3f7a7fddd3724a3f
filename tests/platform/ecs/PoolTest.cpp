#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

#include "EcsTestComponents.h"
#include "platform/ecs/EcsError.h"
#include "platform/ecs/World.h"

using namespace ecstest;

TEST(PoolTest, OnePoolPerTypePerWorld) {
    ecs::World world;
    ecs::World other;
    auto& positions = world.GetPool<Position>();
    EXPECT_EQ(&world.GetPool<Position>(), &positions);
    EXPECT_NE(static_cast<ecs::PoolBase*>(&world.GetPool<Named>()), static_cast<ecs::PoolBase*>(&positions));
    EXPECT_NE(&other.GetPool<Position>(), &positions);
    EXPECT_EQ(world.FindPool(typeid(Position)), &positions);
    EXPECT_EQ(world.FindPool(typeid(TagB)), nullptr);
    ASSERT_EQ(world.GetPools().size(), 2u);
    EXPECT_EQ(world.GetPools()[0].get(), &positions);  // creation order
}

// Typed lookups go through a per-type slot shared by all worlds: each world must still answer
// with its own pool, and with none before it made one.
TEST(PoolTest, TypedLookupFindsEachWorldsOwnPool) {
    ecs::World first;
    ecs::World second;
    auto& firstPositions = first.GetPool<Position>();
    EXPECT_EQ(second.FindPool<Position>(), nullptr);
    auto& secondNamed = second.GetPool<Named>();
    auto& secondPositions = second.GetPool<Position>();
    auto& firstNamed = first.GetPool<Named>();
    EXPECT_EQ(first.FindPool<Position>(), &firstPositions);
    EXPECT_EQ(first.FindPool<Named>(), &firstNamed);
    EXPECT_EQ(second.FindPool<Position>(), &secondPositions);
    EXPECT_EQ(second.FindPool<Named>(), &secondNamed);
    EXPECT_EQ(&second.GetPool<Position>(), &secondPositions);
    EXPECT_EQ(first.FindPool<TagB>(), nullptr);
    EXPECT_EQ(secondPositions.GetId(), 1);  // ids follow each world's creation order
}

TEST(PoolTest, AddGetHasDel) {
    ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& tags = world.GetPool<TagA>();
    const int entity = world.NewEntity();
    tags.Add(entity);  // keeps the entity alive across the Del below

    positions.Add(entity) = {1.5f, 2.5f};
    EXPECT_TRUE(positions.Has(entity));
    EXPECT_EQ(positions.Get(entity).y, 2.5f);
    positions.Get(entity).x = 4;
    EXPECT_EQ(positions.Get(entity).x, 4);
    EXPECT_EQ(positions.GetCount(), 1);

    positions.Del(entity);
    EXPECT_FALSE(positions.Has(entity));
    positions.Del(entity);  // missing: nothing happens
    EXPECT_TRUE(world.IsAlive(entity));
    for (int outside : {-1, 1 << 30}) {
        EXPECT_FALSE(positions.Has(outside));
        positions.Del(outside);
    }
}

TEST(PoolTest, MisuseIsAnError) {
    ecs::World world;
    auto& positions = world.GetPool<Position>();
    const int entity = world.NewEntity();
#ifndef NDEBUG  // Get checks only in debug builds
    EXPECT_THROW((void)positions.Get(entity), ecs::EcsError);
    EXPECT_THROW((void)positions.Get(-1), ecs::EcsError);
#endif
    positions.Add(entity);
    EXPECT_THROW(positions.Add(entity), ecs::EcsError);
    EXPECT_EQ(positions.GetCount(), 1);
    positions.Del(entity);  // last component: the entity is gone
    EXPECT_THROW(positions.Add(entity), ecs::EcsError);
    EXPECT_THROW(positions.Add(-1), ecs::EcsError);
    EXPECT_THROW(positions.Add(12345), ecs::EcsError);
}

TEST(PoolTest, ResetHookRunsOnFirstUseAndRemovalAndReusedSlotsKeepWhatItLeaves) {
    ecs::World world;
    auto& headers = world.GetPool<Header>();
    const int resetsBefore = Header::resets;

    const int a = world.NewEntity();
    const int b = world.NewEntity();
    Header& first = headers.Add(a);
    EXPECT_EQ(first.master, -1);  // fresh slot: hook already ran
    EXPECT_EQ(first.sourcer, 0);
    headers.Add(b);
    EXPECT_EQ(Header::resets, resetsBefore + 2);
    headers.Get(a) = {10, 11, "a"};
    headers.Get(b) = {20, 21, "b"};

    headers.Del(a);
    headers.Del(b);
    EXPECT_EQ(Header::resets, resetsBefore + 4);

    // Freed slots come back most recently freed first, as their last removal left them.
    const int c = world.NewEntity();
    const int d = world.NewEntity();
    const Header& onC = headers.Add(c);
    const Header& onD = headers.Add(d);
    EXPECT_EQ(Header::resets, resetsBefore + 4);  // reuse runs nothing
    EXPECT_EQ(onC.master, -1);
    EXPECT_EQ(onC.sourcer, 21);
    EXPECT_EQ(onC.uniqueName, "b");
    EXPECT_EQ(onD.sourcer, 11);
    EXPECT_EQ(onD.uniqueName, "a");
}

TEST(PoolTest, TypesWithoutHookStartAndReturnValueInitialised) {
    ecs::World world;
    auto& named = world.GetPool<Named>();
    const int a = world.NewEntity();
    Named& fresh = named.Add(a);
    EXPECT_TRUE(fresh.name.empty());
    fresh = {"old owner", 9};
    named.Del(a);

    const int b = world.NewEntity();
    const Named& reused = named.Add(b);
    EXPECT_EQ(&reused, &fresh);  // same slot
    EXPECT_TRUE(reused.name.empty());
    EXPECT_EQ(reused.value, 0);
}

TEST(PoolTest, ResetHookRunsWhenTheEntityGoes) {
    ecs::World world;
    auto& headers = world.GetPool<Header>();
    auto& tags = world.GetPool<TagA>();
    const int viaDelEntity = world.NewEntity();
    const int viaLastTag = world.NewEntity();
    headers.Add(viaDelEntity).master = 5;
    headers.Add(viaLastTag).master = 6;
    tags.Add(viaLastTag);
    const int resetsBefore = Header::resets;

    world.DelEntity(viaDelEntity);
    EXPECT_EQ(Header::resets, resetsBefore + 1);
    headers.Del(viaLastTag);
    tags.Del(viaLastTag);
    EXPECT_EQ(Header::resets, resetsBefore + 2);
    EXPECT_FALSE(world.IsAlive(viaLastTag));
}

TEST(PoolTest, TagsAreTrackedPerEntity) {
    ecs::World world;
    auto& tags = world.GetPool<TagA>();
    std::vector<int> entities;
    for (int i = 0; i < 100; ++i) {
        entities.push_back(world.NewEntity());
        tags.Add(entities.back());
    }
    tags.Del(entities[10]);
    EXPECT_FALSE(tags.Has(entities[10]));
    EXPECT_FALSE(world.IsAlive(entities[10]));
    EXPECT_TRUE(tags.Has(entities[11]));
    EXPECT_EQ(tags.GetCount(), 99);
}

TEST(PoolTest, ReferencesStayValidWhileThePoolGrowsAndShrinks) {
    ecs::World world(16);
    auto& named = world.GetPool<Named>();
    const int held = world.NewEntity();
    Named& record = named.Add(held);
    record.name = "held";

    // Many pages' worth of additions and some removals of other entities.
    std::vector<int> others;
    for (int i = 0; i < 20000; ++i) {
        others.push_back(world.NewEntity());
        named.Add(others.back()).value = i;
        if (i % 3 == 0) named.Del(others[static_cast<std::size_t>(i / 2)]);
        record.value = i;  // write through the held reference while the pool grows
    }
    EXPECT_EQ(&named.Get(held), &record);
    EXPECT_EQ(named.Get(held).name, "held");
    EXPECT_EQ(named.Get(held).value, 19999);
}

TEST(PoolTest, TypeErasedAccess) {
    ecs::World world;
    auto& headers = world.GetPool<Header>();
    const int entity = world.NewEntity();
    headers.Add(entity).sourcer = 3;
    world.GetPool<TagA>().Add(entity);

    ecs::PoolBase* base = world.FindPool(typeid(Header));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetType(), std::type_index(typeid(Header)));
    EXPECT_EQ(base->GetRaw(entity), &headers.Get(entity));
    EXPECT_EQ(static_cast<Header*>(base->GetRaw(entity))->sourcer, 3);
    EXPECT_EQ(base->GetRaw(-1), nullptr);

    const int resetsBefore = Header::resets;
    base->Del(entity);
    EXPECT_EQ(Header::resets, resetsBefore + 1);
    EXPECT_FALSE(base->Has(entity));
    EXPECT_EQ(base->GetRaw(entity), nullptr);
}
