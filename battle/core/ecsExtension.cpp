#include "battle/core/ecsExtension.h"

#include "platform/ecs/EcsError.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

bool ecsExtension::IsEntityAlive(const ecs::World* world, int entity) {
    if (world == nullptr) ecs::ThrowEcsError("IsEntityAlive: no world");
    return world->IsAlive(entity);
}

}  // namespace Project::BattleModule
