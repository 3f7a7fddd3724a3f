#include "battle/systems/UpdateBuffDataStorageSystem.h"

#include "battle/core/SharedData.h"

namespace Project::BattleModule {

void UpdateBuffDataStorageSystem::Visit(int fighter, BuffDataStorage& storage) {
    StringIntDictionary* storages = storage.storages;
    if (storages != nullptr) {
        for (const auto& [name, entity] : *storages) {
            // An entry whose content entity is gone is only forgotten.
            if (!contentPool->Has(entity)) {
                removeTemp.push_back(name);
                continue;
            }
            BuffDataStorageContent& content = contentPool->Get(entity);
            if (content.duration == -1.0f) continue;
            content.duration -= sharedData->deltaTime;
            if (content.duration <= 0.0f) removeTemp.push_back(name);
        }
        for (const std::string& name : removeTemp) {
            if (const int* entity = storages->get(name); entity != nullptr && contentPool->Has(*entity)) {
                world->DelEntity(*entity);
            }
            storages->erase(name);
        }
        removeTemp.clear();
    }
    if (storages == nullptr || storages->empty()) walkedPool->Del(fighter);
}

}  // namespace Project::BattleModule
