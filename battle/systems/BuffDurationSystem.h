#pragma once

#include "battle/core/BuffComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 8. Counts every buff's duration down by the tick's battle time and flags a buff
// whose time ran out for its remover; a negative duration never runs out.
class BuffDurationSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    ecs::Filter* filter = nullptr;
    ecs::Pool<BuffDataHeader>* buffDataHeaderPool = nullptr;
    ecs::Pool<RemoveBuffFlag>* removeBuffFlagPool = nullptr;
};

}  // namespace Project::BattleModule
