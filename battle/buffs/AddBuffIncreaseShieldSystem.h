#pragma once

#include "battle/buffs/BuffSystem.h"
#include "battle/core/BuffComponents.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// The instant shield: each request changes the shield points of its living targets at once and
// makes no buff entity. A request with a negative inner value is a debuff, refused on
// ImmuneDebuff targets.
class AddBuffIncreaseShieldSystem final : public BuffSystem {
public:
    void Run(ecs::Systems& systems) override;
    // Adds increase (times the target's maximum HP with useHpPercent) to a living character's
    // shield, which never goes below 0.
    void AddOneBuff(int targetEntity, float increase, bool useHpPercent);

    ecs::Pool<AddBuffIncreaseShield>* AddBuffIncreaseShieldPool = nullptr;
    ecs::Pool<TargetEntities>* TargetEntitiesPool = nullptr;

protected:
    void InitPools() override;
};

}  // namespace Project::BattleModule
