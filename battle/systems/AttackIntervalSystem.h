#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 3. Counts every attack interval down by the tick's battle time, scaled by the
// fighter's attack-speed factor within the injected bounds. The interval may fall below 0; an
// attack resets it (position 7).
class AttackIntervalSystem final : public FilterSystem<AttackInterval> {
public:
    // The bounds of the attack-speed factor; given before the system joins the list.
    AttackIntervalSystem& Inject(float attackSpeedMin, float attackSpeedMax);

private:
    void InitPools() override;
    void Visit(int entity, AttackInterval& interval) override;

    float attackSpeedMin = 0.0f;
    float attackSpeedMax = 0.0f;
    ecs::Pool<BuffIncreaseAttackSpeed>* attackSpeedPool = nullptr;
};

}  // namespace Project::BattleModule
