#pragma once

#include "battle/core/DeathNoteComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 109. Destroys every death note that a task has discarded.
class RemoveDeathNoteSystem final : public FilterSystem<RemoveDeathNote> {
private:
    void Visit(int note, RemoveDeathNote&) override { world->DelEntity(note); }
};

}  // namespace Project::BattleModule
