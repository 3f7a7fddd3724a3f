#pragma once

#include "battle/core/RequestComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 19. Counts resolved damage and heal records down and destroys each whole record
// entity when its count drops below 1.
class RemoveInterveneSystem final : public FilterSystem<RemoveIntervene> {
private:
    void Visit(int record, RemoveIntervene& removal) override;
};

}  // namespace Project::BattleModule
