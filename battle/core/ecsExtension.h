#pragma once

namespace ecs {
class World;
}  // namespace ecs

namespace Project::BattleModule {

class ecsExtension {
public:
    // False for a negative id or one at or beyond the world's entity count; otherwise whether the
    // entity's generation is above 0. A missing world throws ecs::EcsError.
    static bool IsEntityAlive(const ecs::World* world, int entity);
};

}  // namespace Project::BattleModule
