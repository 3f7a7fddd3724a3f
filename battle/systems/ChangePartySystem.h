#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 25. Moves each fighter asked for to the other side: party tag, party value and
// its view's party. The original party never changes.
class ChangePartySystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    ecs::Filter* filter = nullptr;
    ecs::Pool<ChangeParty>* changePartyPool = nullptr;
    ecs::Pool<FighterProperty>* fighterPropertyPool = nullptr;
    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
    ecs::Pool<TagPlayerParty>* tagPlayerPartyPool = nullptr;
    ecs::Pool<TagEnemyParty>* tagEnemyPartyPool = nullptr;
};

}  // namespace Project::BattleModule
