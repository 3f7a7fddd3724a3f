#pragma once

#include "battle/systems/BattleSystem.h"

namespace ecs {
class Filter;
}  // namespace ecs

namespace Project::BattleModule {

// The frame of every buff system: a battle system with one filter, walked once per run. Init
// lets the system build its filter and take its own pools from the world. SharedData's cached
// pools are filled after every Init, so systems read them only while they run.
class BuffSystem : public BattleSystem {
public:
    // Room the filters start with; they grow as needed.
    static constexpr int kFilterCapacity = 512;

    ecs::Filter* filter = nullptr;

protected:
    // Builds the filter and fetches the system's pools from the world.
    virtual void InitPools() = 0;

private:
    void InitSystem() final { InitPools(); }
};

}  // namespace Project::BattleModule
