#pragma once

#include "battle/core/FighterComponents.h"
#include "battle/systems/BattleHelper.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 6. Brings every fighter's position cell up to date with where the movement of
// this tick left it (or puts it back onto the grid), before any later system and the next
// tree phase look at the cells.
class PositionCellSystem final : public FilterSystem<FighterTransform> {
private:
    void Visit(int fighter, FighterTransform&) override { BattleHelper::CheckPositionCell(*sharedData, fighter); }
};

}  // namespace Project::BattleModule
