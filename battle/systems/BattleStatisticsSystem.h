#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 22. Adds the tick's monitor values of each statistics group's living members into
// the group's totals (the charmed totals for a charmed member) and counts the group's survival
// time.
class BattleStatisticsSystem final : public FilterSystem<Statistics> {
private:
    void InitPools() override { fighterMonitorPool = &world->GetPool<FighterMonitor>(); }
    void Visit(int entity, Statistics& statistics) override;

    ecs::Pool<FighterMonitor>* fighterMonitorPool = nullptr;
};

}  // namespace Project::BattleModule
