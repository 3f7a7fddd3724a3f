#pragma once

#include "battle/core/DeathNoteComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 109. Destroys every death note that a task has discarded.
class RemoveDeathNoteSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    ecs::Filter* filter = nullptr;
    ecs::Pool<RemoveDeathNote>* removeDeathNotePool = nullptr;
};

}  // namespace Project::BattleModule
