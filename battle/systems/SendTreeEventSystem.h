#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 111. Delivers each named event to its fighter's behaviour tree once the
// request's delay has run out in battle time (a delay of 0 arrives in the tick it was asked
// for). Dying fighters still hear events; a request for a fighter that is gone is dropped.
class SendTreeEventSystem final : public FilterSystem<SendTreeEvent> {
private:
    void InitPools() override;
    void Visit(int request, SendTreeEvent& event) override;

    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
};

}  // namespace Project::BattleModule
