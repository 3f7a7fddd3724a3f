#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 5. One step per tick toward each moving fighter's destination at its move speed
// (or the request's own), on the ground plane y = 0, handing the segment to the physics step
// and the model's smoothing. A Move lasts its moveCount steps; the one after removes it and
// a fighter still shown moving falls back to Idle.
class MoveSystem final : public FilterSystem<Move, FighterTransform, FighterProperty> {
private:
    void InitPools() override;
    void Visit(int fighter, Move& move) override;

    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
};

}  // namespace Project::BattleModule
