#include "battle/core/ecsExtension.h"

#include <gtest/gtest.h>

#include "battle/core/BattleTags.h"
#include "platform/ecs/EcsError.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

TEST(ecsExtension, IsEntityAliveFollowsTheEntityLife) {
    ecs::World world(4);
    const int entity = world.NewEntity();
    world.GetPool<TagCharacter>().Add(entity);
    EXPECT_TRUE(ecsExtension::IsEntityAlive(&world, entity));
    EXPECT_FALSE(ecsExtension::IsEntityAlive(&world, -1));
    EXPECT_FALSE(ecsExtension::IsEntityAlive(&world, entity + 1));  // never handed out

    world.GetPool<TagCharacter>().Del(entity);  // last component: the entity goes
    EXPECT_FALSE(ecsExtension::IsEntityAlive(&world, entity));
}

TEST(ecsExtension, MissingWorldIsAnError) {
    EXPECT_THROW((void)ecsExtension::IsEntityAlive(nullptr, 0), ecs::EcsError);
}

}  // namespace
}  // namespace Project::BattleModule
