#pragma once

#include <string>
#include <vector>

#include "battle/core/BuffDataStorageComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 106. Counts each stored entry down by the tick's battle time (an entry of exactly
// -1 is kept) and destroys the entries that ran out, in map order; an emptied storage goes.
class UpdateBuffDataStorageSystem final : public FilterSystem<BuffDataStorage> {
private:
    void InitPools() override { contentPool = &world->GetPool<BuffDataStorageContent>(); }
    void Visit(int fighter, BuffDataStorage& storage) override;

    ecs::Pool<BuffDataStorageContent>* contentPool = nullptr;
    // Names of the entries that ran out in the current storage.
    std::vector<std::string> removeTemp;
};

}  // namespace Project::BattleModule
