#include "battle/core/ecsExtension.h"

#include "platform/ecs/World.h"

namespace Project::BattleModule {

bool ecsExtension::IsEntityAlive(const ecs::World* world, int entity) {
    return ecs::IsEntityAlive(world, entity);
}

}  // namespace Project::BattleModule
