#include "battle/systems/WriteBuffDataStorageSystem.h"

#include "battle/systems/BattleHelper.h"

namespace Project::BattleModule {

void WriteBuffDataStorageSystem::InitPools() {
    storagePool = &world->GetPool<BuffDataStorage>();
    contentPool = &world->GetPool<BuffDataStorageContent>();
}

void WriteBuffDataStorageSystem::Visit(int request, WriteBuffDataStorage& write) {
    Write(write);
    // Destroys the request entity; a list left on it goes back to its pool.
    walkedPool->Del(request);
}

void WriteBuffDataStorageSystem::Write(WriteBuffDataStorage& request) {
    const int target = request.targetEntity;
    if (!BattleHelper::IsEntityCharacterAndAlive(world, target)) return;
    BuffDataStorage& storage = storagePool->Has(target) ? storagePool->Get(target) : storagePool->Add(target);
    if (storage.storages == nullptr) storage.storages = StringIntDictionaryPool::Allocate();
    if (request.dataName.empty()) return;

    BuffDataStorageContent& content = contentPool->Get(ContentOf(*storage.storages, request.dataName));
    if (request.writeDuration) content.duration = request.duration;
    if (request.writeInt) content.intData = request.dataInt;
    if (request.writeFloat) content.floatData = request.dataFloat;
    if (request.writeFighter) {
        IntListPool::Recycle(content.fighterData);
        content.fighterData = request.dataFighter;
        request.dataFighter = nullptr;
    }
}

int WriteBuffDataStorageSystem::ContentOf(StringIntDictionary& storages, const std::string& dataName) {
    if (const int* existing = storages.get(dataName); existing != nullptr && contentPool->Has(*existing)) return *existing;
    const int entity = world->NewEntity();
    BuffDataStorageContent& content = contentPool->Add(entity);
    content.duration = 0.0f;
    content.intData = 0;
    content.floatData = 0.0f;
    RecycleField(content.fighterData);
    storages.set(dataName, entity);
    return entity;
}

}  // namespace Project::BattleModule
