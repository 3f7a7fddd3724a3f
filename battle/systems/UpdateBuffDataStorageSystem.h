#pragma once

#include <string>
#include <vector>

#include "battle/core/BuffDataStorageComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 106. Counts each stored entry down by the tick's battle time (an entry of exactly
// -1 is kept) and destroys the entries that ran out, in map order; an emptied storage goes.
class UpdateBuffDataStorageSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    ecs::Filter* filter = nullptr;
    ecs::Pool<BuffDataStorage>* storagePool = nullptr;
    ecs::Pool<BuffDataStorageContent>* contentPool = nullptr;
    // Names of the entries that ran out in the current storage.
    std::vector<std::string> removeTemp;
};

}  // namespace Project::BattleModule
