#pragma once

#include "battle/core/RequestComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 19. Counts resolved damage and heal records down and destroys each whole record
// entity when its count drops below 1.
class RemoveInterveneSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    ecs::Filter* filter = nullptr;
    ecs::Pool<RemoveIntervene>* removeIntervenePool = nullptr;
};

}  // namespace Project::BattleModule
