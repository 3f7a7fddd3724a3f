/*
 * Sets both pointers before calling InitSystem, since the overrides build their filters and pools
 * from the world.
 */
#include "battle/systems/BattleSystem.h"

#include "battle/core/SharedData.h"
#include "platform/ecs/Systems.h"

namespace Project::BattleModule {

void BattleSystem::Init(ecs::Systems& systems) {
    world = &systems.GetWorld();
    sharedData = &systems.GetShared<SharedData>();
    InitSystem();
}

}  // namespace Project::BattleModule
