#pragma once

#include "battle/core/RequestComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 2. Stops the kept looping effect of each request and forgets its id; a request
// for an id that is not kept (stopped already, or its fighter removed) is simply dropped.
class StopEffectSystem final : public FilterSystem<StopEffect> {
private:
    void Visit(int request, StopEffect& stop) override;
};

}  // namespace Project::BattleModule
