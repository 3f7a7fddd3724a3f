#pragma once

#include "platform/ecs/ISystem.h"

namespace ecs {
class Filter;
class World;
}  // namespace ecs

namespace Project::BattleModule {

class SharedData;

// The frame of every buff system: one filter, walked once per run. Init takes the list's world
// and its shared object, which must be the battle's SharedData (ecs::EcsError otherwise), then
// lets the system build its filter and take its own pools from the world. SharedData's cached
// pools are filled after every Init, so systems read them only while they run.
class BuffSystem : public ecs::ISystem {
public:
    // Room the filters start with; they grow as needed.
    static constexpr int kFilterCapacity = 512;

    void Init(ecs::Systems& systems) final;

    ecs::World* world = nullptr;
    SharedData* sharedData = nullptr;
    ecs::Filter* filter = nullptr;

protected:
    // Builds the filter and fetches the system's pools from the world.
    virtual void InitPools() = 0;
};

}  // namespace Project::BattleModule
