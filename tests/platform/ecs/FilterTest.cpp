#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "EcsTestComponents.h"
#include "platform/ecs/EcsError.h"
#include "platform/ecs/World.h"

using namespace ecstest;
using Ids = std::vector<int>;

namespace {

// A world whose entities 0..count-1 each hold a Position.
class FilterFixture : public ::testing::Test {
protected:
    void MakeEntities(int count) {
        for (int i = 0; i < count; ++i) positions.Add(world.NewEntity());
    }

    ecs::World world;
    ecs::Pool<Position>& positions = world.GetPool<Position>();
    ecs::Pool<TagA>& tagsA = world.GetPool<TagA>();
    ecs::Pool<TagB>& tagsB = world.GetPool<TagB>();
};

}  // namespace

TEST_F(FilterFixture, SameSetsGiveTheSameFilterInAnyOrder) {
    ecs::Filter* filter = &world.Filter<Position, TagA>().Exclude<TagB, Named>().End();
    ecs::Filter* permuted = &world.Filter<TagA, Position>().Exclude<Named, TagB>().End(8);
    ecs::Filter* pieced = &world.Filter<TagA>().Include<Position, TagA>().Exclude<Named>().Exclude<TagB>().End();
    EXPECT_EQ(permuted, filter);
    EXPECT_EQ(pieced, filter);
    EXPECT_NE((&world.Filter<Position, TagA>().Exclude<TagB>().End()), filter);
    EXPECT_NE((&world.Filter<Position, TagA>().End()), filter);
    EXPECT_NE((&world.Filter<Position>().Exclude<TagA, TagB, Named>().End()), filter);
}

TEST_F(FilterFixture, EmptyOrContradictoryMasksAreErrors) {
    EXPECT_THROW(world.Filter<>().End(), ecs::EcsError);
    EXPECT_THROW(world.Filter<>().Exclude<TagA>().End(), ecs::EcsError);
    EXPECT_THROW(world.Filter<Position>().Exclude<Position>().End(), ecs::EcsError);
}

TEST_F(FilterFixture, MembershipIsLiveAppendOnEnterSwapWithLastOnLeave) {
    MakeEntities(5);
    ecs::Filter& filter = world.Filter<Position>().Exclude<TagB>().End();
    EXPECT_EQ(Collect(filter), (Ids{0, 1, 2, 3, 4}));

    positions.Del(1);  // entity 1 is gone with its last component
    EXPECT_EQ(Collect(filter), (Ids{0, 4, 2, 3}));
    tagsB.Add(0);
    EXPECT_EQ(Collect(filter), (Ids{3, 4, 2}));
    positions.Add(world.NewEntity());  // reuses id 1
    EXPECT_EQ(Collect(filter), (Ids{3, 4, 2, 1}));
    tagsB.Del(0);  // back in, at the end
    EXPECT_EQ(Collect(filter), (Ids{3, 4, 2, 1, 0}));
    EXPECT_EQ(filter.GetEntitiesCount(), 5);
    EXPECT_EQ(filter.GetFirstEntity(), 3);
    EXPECT_TRUE(filter.Contains(2));
    EXPECT_FALSE(filter.Contains(-1));
}

TEST_F(FilterFixture, NewFilterStartsInAscendingIdOrderAndEmptyOneReportsNone) {
    const int a = world.NewEntity();
    const int b = world.NewEntity();
    const int c = world.NewEntity();
    tagsA.Add(c);
    tagsA.Add(a);
    tagsA.Add(b);
    EXPECT_EQ(Collect(world.Filter<TagA>().End()), (Ids{a, b, c}));

    ecs::Filter& empty = world.Filter<TagB>().End();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetEntitiesCount(), 0);
    EXPECT_EQ(empty.GetFirstEntity(), -1);
    EXPECT_TRUE(Collect(empty).empty());
}

TEST_F(FilterFixture, ChangesDuringAWalkApplyInCallOrderWhenItEnds) {
    MakeEntities(4);
    ecs::Filter& filter = world.Filter<Position>().Exclude<TagB>().End();
    Ids visited;
    for (int entity : filter) {
        visited.push_back(entity);
        EXPECT_EQ(filter.GetEntitiesCount(), 4);  // frozen
        if (entity == 0) {
            world.DelEntity(2);  // leaves later in this walk, still visited
            positions.Get(3).x = 9;  // data changes show at once
        }
        if (entity == 1) {
            const int reused = world.NewEntity();  // takes id 2
            EXPECT_EQ(reused, 2);
            positions.Add(reused);
            tagsB.Add(3);
        }
        if (entity == 3) {
            EXPECT_EQ(positions.Get(3).x, 9);
        }
    }
    EXPECT_EQ(visited, (Ids{0, 1, 2, 3}));
    // Applied in order: 2 leaves (3 takes its place), 2 enters at the end, 3 leaves (2 takes its place).
    EXPECT_EQ(Collect(filter), (Ids{0, 1, 2}));
}

TEST_F(FilterFixture, EveryEntityIsVisitedWhenEachOneDeletesItself) {
    MakeEntities(6);
    ecs::Filter& filter = world.Filter<Position>().End();
    Ids visited;
    for (int entity : filter) {
        visited.push_back(entity);
        positions.Del(entity);
    }
    EXPECT_EQ(visited, (Ids{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(filter.IsEmpty());
    EXPECT_EQ(world.GetAliveEntitiesCount(), 0);
}

TEST_F(FilterFixture, NestedWalksApplyOnlyWhenTheOutermostWalkOfThatFilterEnds) {
    MakeEntities(2);
    tagsA.Add(0);
    ecs::Filter& withPosition = world.Filter<Position>().End();
    ecs::Filter& withTag = world.Filter<TagA>().End();

    int innerVisits = 0;
    for (int outer : withPosition) {
        for (int inner : withPosition) {
            (void)inner;
            ++innerVisits;
            if (outer == 0 && inner == 0) positions.Add(world.NewEntity());
        }
        EXPECT_EQ(withPosition.GetEntitiesCount(), 2);  // inner end does not apply

        // A filter not being walked changes at once, also inside another filter's walk.
        tagsA.Add(world.NewEntity());
        int tagVisits = 0;
        for (int tagged : withTag) {
            (void)tagged;
            ++tagVisits;
        }
        EXPECT_EQ(tagVisits, withTag.GetEntitiesCount());
    }
    EXPECT_EQ(innerVisits, 4);
    EXPECT_EQ(withPosition.GetEntitiesCount(), 3);
    EXPECT_EQ(withTag.GetEntitiesCount(), 3);
}

TEST_F(FilterFixture, LeavingAWalkEarlyReleasesTheFilter) {
    MakeEntities(3);
    ecs::Filter& filter = world.Filter<Position>().End();
    for (int entity : filter) {
        positions.Del(entity);
        break;
    }
    EXPECT_EQ(Collect(filter), (Ids{2, 1}));

    EXPECT_THROW(
        {
            for (int entity : filter) {
                positions.Del(entity);
                throw std::runtime_error("stop");
            }
        },
        std::runtime_error);
    EXPECT_EQ(Collect(filter), (Ids{1}));
    positions.Add(world.NewEntity());  // unlocked again: applies at once
    EXPECT_EQ(filter.GetEntitiesCount(), 2);
}
