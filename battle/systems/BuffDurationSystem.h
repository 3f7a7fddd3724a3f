#pragma once

#include "battle/core/BuffComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 8. Counts every buff's duration down by the tick's battle time and flags a buff
// whose time ran out for its remover; a negative duration never runs out.
class BuffDurationSystem final : public FilterSystem<BuffDataHeader> {
private:
    void InitPools() override;
    void Visit(int buff, BuffDataHeader& header) override;

    ecs::Pool<RemoveBuffFlag>* removeBuffFlagPool = nullptr;
};

}  // namespace Project::BattleModule
