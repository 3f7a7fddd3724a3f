#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 22. Adds the tick's monitor values of each statistics group's living members into
// the group's totals (the charmed totals for a charmed member) and counts the group's survival
// time.
class BattleStatisticsSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    ecs::Filter* filter = nullptr;
    ecs::Pool<Statistics>* statisticsPool = nullptr;
    ecs::Pool<FighterMonitor>* fighterMonitorPool = nullptr;
};

}  // namespace Project::BattleModule
