#include <gtest/gtest.h>

#include <vector>

#include "EcsTestComponents.h"
#include "platform/ecs/EcsError.h"
#include "platform/ecs/World.h"

using namespace ecstest;

namespace {

// An entity holding one Position.
int NewWithPosition(ecs::World& world) {
    const int entity = world.NewEntity();
    world.GetPool<Position>().Add(entity);
    return entity;
}

}  // namespace

TEST(WorldTest, IdsAreDenseAndFreedIdsComeBackLastInFirstOut) {
    ecs::World world;
    for (int expected = 0; expected < 5; ++expected) EXPECT_EQ(NewWithPosition(world), expected);
    world.DelEntity(1);
    world.DelEntity(3);
    EXPECT_EQ(world.NewEntity(), 3);
    EXPECT_EQ(world.NewEntity(), 1);
    EXPECT_EQ(world.NewEntity(), 5);
    EXPECT_EQ(world.GetEntityIdCount(), 6);
}

TEST(WorldTest, AliveTestFollowsIdRangeAndGeneration) {
    ecs::World world;
    const int kept = NewWithPosition(world);
    const int destroyed = NewWithPosition(world);
    const int reused = NewWithPosition(world);
    world.DelEntity(destroyed);
    world.DelEntity(reused);
    const ecs::PackedEntity stale = world.PackEntity(reused);
    ASSERT_EQ(world.NewEntity(), reused);

    struct Case {
        int entity;
        bool alive;
    };
    for (const Case& c : std::vector<Case>{{-1, false}, {kept, true}, {destroyed, false}, {reused, true},
                                           {world.GetEntityIdCount(), false}, {1 << 30, false}}) {
        EXPECT_EQ(world.IsAlive(c.entity), c.alive) << c.entity;
    }
    EXPECT_EQ(world.GetGeneration(kept), 1);
    EXPECT_LT(world.GetGeneration(destroyed), 0);
    EXPECT_GT(world.GetGeneration(reused), 1);
    EXPECT_EQ(world.GetGeneration(-1), 0);

    // A packed id notices the reuse that a bare id cannot.
    int unpacked = -1;
    EXPECT_FALSE(world.IsAlive(stale));
    EXPECT_FALSE(world.Unpack(stale, unpacked));
    EXPECT_TRUE(world.Unpack(world.PackEntity(reused), unpacked));
    EXPECT_EQ(unpacked, reused);
    EXPECT_FALSE(world.IsAlive(world.PackEntity(destroyed)));
}

TEST(WorldTest, LosingTheLastComponentDeletesTheEntity) {
    ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& tags = world.GetPool<TagA>();
    const int entity = world.NewEntity();
    positions.Add(entity);
    tags.Add(entity);

    positions.Del(entity);
    EXPECT_TRUE(world.IsAlive(entity));
    EXPECT_EQ(world.GetComponentCount(entity), 1);
    tags.Del(entity);
    EXPECT_FALSE(world.IsAlive(entity));
    EXPECT_EQ(world.GetAliveEntitiesCount(), 0);
    EXPECT_EQ(world.NewEntity(), entity);
}

TEST(WorldTest, DelEntityResetsEveryComponentAndIgnoresDeadIds) {
    ecs::World world;
    const int entity = world.NewEntity();
    world.GetPool<Header>().Add(entity).master = 7;
    world.GetPool<Named>().Add(entity).value = 1;
    world.GetPool<TagA>().Add(entity);
    const int resetsBefore = Header::resets;

    world.DelEntity(entity);
    EXPECT_FALSE(world.IsAlive(entity));
    EXPECT_EQ(Header::resets, resetsBefore + 1);
    EXPECT_EQ(world.GetPool<Header>().GetCount(), 0);
    EXPECT_EQ(world.GetPool<Named>().GetCount(), 0);
    EXPECT_FALSE(world.GetPool<TagA>().Has(entity));

    // A second delete must not free the id twice (two new entities would share it).
    world.DelEntity(entity);
    world.DelEntity(-1);
    const int first = world.NewEntity();
    const int second = world.NewEntity();
    EXPECT_NE(first, second);

    // An entity that never got a component is deleted too.
    world.DelEntity(second);
    EXPECT_FALSE(world.IsAlive(second));
}

// Ending the world runs the hook of each live component once; removed ones were reset already.
TEST(WorldTest, EndingResetsTheLiveComponents) {
    int resetsBefore = 0;
    {
        ecs::World world;
        int entities[3];
        for (int& entity : entities) {
            entity = world.NewEntity();
            world.GetPool<Header>().Add(entity);
            world.GetPool<Named>().Add(entity);
        }
        world.DelEntity(entities[1]);
        resetsBefore = Header::resets;
    }
    EXPECT_EQ(Header::resets, resetsBefore + 2);
}

TEST(WorldTest, DelAllEntitiesDeletesInAscendingIdOrder) {
    ecs::World world;
    for (int i = 0; i < 4; ++i) NewWithPosition(world);
    world.DelEntity(1);  // free stack: 1
    auto& filter = world.Filter<Position>().End();

    world.DelAllEntities();  // free stack: 1, 0, 2, 3
    EXPECT_EQ(world.GetAliveEntitiesCount(), 0);
    EXPECT_TRUE(filter.IsEmpty());
    EXPECT_EQ(world.GetPool<Position>().GetCount(), 0);
    std::vector<int> next;
    for (int i = 0; i < 5; ++i) next.push_back(world.NewEntity());
    EXPECT_EQ(next, (std::vector<int>{3, 2, 0, 1, 4}));
}

TEST(WorldTest, GrowsPastItsInitialRoom) {
    ecs::World world(2);
    auto& positions = world.GetPool<Position>();
    auto& filter = world.Filter<Position>().End(1);
    constexpr int kCount = 10000;
    for (int i = 0; i < kCount; ++i) positions.Add(world.NewEntity()).x = static_cast<float>(i);
    ASSERT_EQ(filter.GetEntitiesCount(), kCount);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(positions.Get(i).x, static_cast<float>(i));
}
