#pragma once

#include "battle/core/BuffDataStorageComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 61. Writes the flagged values of each request into the named entry of a living
// character's data storage, creating the storage and the entry as needed; every request is
// consumed.
class WriteBuffDataStorageSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    void Write(WriteBuffDataStorage& request);
    // The content entity of the name, a new one when the storage has none (or a stale one).
    int ContentOf(StringIntDictionary& storages, const std::string& dataName);

    ecs::Filter* filter = nullptr;
    ecs::Pool<WriteBuffDataStorage>* writePool = nullptr;
    ecs::Pool<BuffDataStorage>* storagePool = nullptr;
    ecs::Pool<BuffDataStorageContent>* contentPool = nullptr;
};

}  // namespace Project::BattleModule
