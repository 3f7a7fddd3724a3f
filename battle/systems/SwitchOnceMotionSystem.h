#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 7. Plays each one-shot motion asked for on the fighter's view; an attack starts
// the fighter's full attack interval (counted from the next tick, as position 3 already ran).
class SwitchOnceMotionSystem final : public FilterSystem<SwitchOnceMotion, FighterTransform> {
private:
    void InitPools() override;
    void Visit(int fighter, SwitchOnceMotion& request) override;

    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
    ecs::Pool<AttackInterval>* attackIntervalPool = nullptr;
    ecs::Pool<FighterProperty>* fighterPropertyPool = nullptr;
};

}  // namespace Project::BattleModule
