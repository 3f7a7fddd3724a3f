/*
 * Stores the world and shared data before InitPools, because the overrides build filters and pools
 * from world.
 */
#include "battle/buffs/BuffSystem.h"

#include "battle/core/SharedData.h"
#include "platform/ecs/Systems.h"

namespace Project::BattleModule {

void BuffSystem::Init(ecs::Systems& systems) {
    world = &systems.GetWorld();
    sharedData = &systems.GetShared<SharedData>();
    InitPools();
}

}  // namespace Project::BattleModule
