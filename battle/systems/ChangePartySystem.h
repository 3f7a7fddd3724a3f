#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 25. Moves each fighter asked for to the other side: party tag, party value and
// its view's party. The original party never changes.
class ChangePartySystem final : public FilterSystem<ChangeParty, FighterProperty, FighterTransform> {
private:
    void InitPools() override;
    void Visit(int fighter, ChangeParty&) override;

    ecs::Pool<FighterProperty>* fighterPropertyPool = nullptr;
    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
    ecs::Pool<TagPlayerParty>* tagPlayerPartyPool = nullptr;
    ecs::Pool<TagEnemyParty>* tagEnemyPartyPool = nullptr;
};

}  // namespace Project::BattleModule
