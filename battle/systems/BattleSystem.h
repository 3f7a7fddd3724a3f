#pragma once

#include "platform/ecs/ISystem.h"

namespace ecs {
class World;
}  // namespace ecs

namespace Project::BattleModule {

class SharedData;

// A system of the battle's list. Init takes the list's world and its shared object, which must
// be the battle's SharedData (ecs::EcsError otherwise), then lets the system build its own
// filters and cache its pools; SharedData's shared filters and pools do not exist yet then.
class BattleSystem : public ecs::ISystem {
public:
    void Init(ecs::Systems& systems) final;

protected:
    // Builds the filters and caches the pools of the system.
    virtual void InitSystem() = 0;

    ecs::World* world = nullptr;
    SharedData* sharedData = nullptr;
};

}  // namespace Project::BattleModule
