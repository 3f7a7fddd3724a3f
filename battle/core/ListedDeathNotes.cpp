#include "battle/core/ListedDeathNotes.h"

#include <algorithm>

#include "platform/ecs/World.h"

namespace Project::BattleModule {

const ListedDeathNotes::Generations* ListedDeathNotes::Find(const List* list) const {
    const auto it = lists_.find(list);
    if (it == lists_.end()) return nullptr;
    const auto held = it->second.list.lock();
    return held.get() == list ? &it->second : nullptr;
}

bool ListedDeathNotes::Current(const ecs::World& world, const List* list, int entity) const {
    const Generations* record = Find(list);
    if (!record) return true;
    const auto it = record->byEntity.find(entity);
    return it == record->byEntity.end() || world.GetGeneration(entity) == it->second;
}

void ListedDeathNotes::RemoveStale(const ecs::World& world, const std::shared_ptr<List>& list) {
    if (!list || !Find(list.get())) return;
    list->erase(std::remove_if(list->begin(), list->end(), [&](int entity) { return !Current(world, list.get(), entity); }),
                list->end());
}

void ListedDeathNotes::Record(const ecs::World& world, const std::shared_ptr<List>& list) {
    if (!list) return;
    // Records of lists that are gone go first: their addresses may be taken again.
    std::erase_if(lists_, [](const auto& entry) { return entry.second.list.expired(); });
    Generations& record = lists_[list.get()];
    if (record.list.lock() != list) record = Generations{list, {}};
    record.byEntity.clear();
    for (const int entity : *list) record.byEntity[entity] = world.GetGeneration(entity);
}

}  // namespace Project::BattleModule
