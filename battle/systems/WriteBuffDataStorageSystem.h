#pragma once

#include <string>

#include "battle/core/BuffDataStorageComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 61. Writes the flagged values of each request into the named entry of a living
// character's data storage, creating the storage and the entry as needed; every request is
// consumed.
class WriteBuffDataStorageSystem final : public FilterSystem<WriteBuffDataStorage> {
private:
    void InitPools() override;
    void Visit(int request, WriteBuffDataStorage& write) override;
    void Write(WriteBuffDataStorage& write);
    // The content entity of the name, a new one when the storage has none (or a stale one).
    int ContentOf(StringIntDictionary& storages, const std::string& dataName);

    ecs::Pool<BuffDataStorage>* storagePool = nullptr;
    ecs::Pool<BuffDataStorageContent>* contentPool = nullptr;
};

}  // namespace Project::BattleModule
