#include "platform/ecs/World.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>

#include "platform/ecs/EcsError.h"

namespace ecs {

namespace {

// The generation an id gets on its next life: counts up from 1 and wraps past INT_MAX back to 1.
int NextGeneration(int generation) {
    const int magnitude = generation < 0 ? -generation : generation;
    return magnitude == INT_MAX ? 1 : magnitude + 1;
}

std::vector<int> SortedIds(std::vector<PoolBase*>& pools) {
    std::sort(pools.begin(), pools.end(), [](PoolBase* a, PoolBase* b) { return a->GetId() < b->GetId(); });
    pools.erase(std::unique(pools.begin(), pools.end()), pools.end());
    std::vector<int> ids;
    ids.reserve(pools.size());
    for (PoolBase* pool : pools) ids.push_back(pool->GetId());
    return ids;
}

}  // namespace

World::World(int initialEntities) {
    const auto room = static_cast<std::size_t>(std::max(initialEntities, 1));
    entities_.reserve(room);
    freeIds_.reserve(room);
}

World::~World() {
    // Live components give back what they hold (a type without a hook holds nothing to give).
    for (const auto& pool : pools_) pool->ResetLiveRecords();
    // Filters point into pools: drop them first.
    filtersByMasks_.clear();
    filters_.clear();
    poolsByType_.clear();
    poolsByKey_.clear();
    pools_.clear();
}

int World::NewEntity() {
    int entity;
    if (!freeIds_.empty()) {
        entity = freeIds_.back();
        freeIds_.pop_back();
        EntityData& data = entities_[static_cast<std::size_t>(entity)];
        data.generation = -data.generation;
    } else {
        if (entities_.size() >= static_cast<std::size_t>(INT_MAX)) ThrowEcsError("entity ids exhausted");
        entity = static_cast<int>(entities_.size());
        entities_.push_back({1, 0});
    }
    ++aliveCount_;
    return entity;
}

void World::DelEntity(int entity) {
    if (!IsAlive(entity)) return;
    const auto id = static_cast<std::size_t>(entity);
    for (const auto& pool : pools_) {
        if (entities_[id].componentCount == 0) break;
        if (pool->Has(entity)) pool->RemoveForEntityDeletion(entity);
    }
    FreeId(entity);
}

void World::DelAllEntities() {
    const int count = GetEntityIdCount();
    for (int entity = 0; entity < count; ++entity) DelEntity(entity);
}

void World::FreeId(int entity) {
    EntityData& data = entities_[static_cast<std::size_t>(entity)];
    data.generation = -NextGeneration(data.generation);
    freeIds_.push_back(entity);
    --aliveCount_;
}

int World::GetGeneration(int entity) const noexcept {
    if (static_cast<std::size_t>(entity) >= entities_.size()) return 0;
    return entities_[static_cast<std::size_t>(entity)].generation;
}

PackedEntity World::PackEntity(int entity) const noexcept {
    return {entity, GetGeneration(entity)};
}

bool World::Unpack(PackedEntity packed, int& entity) const noexcept {
    if (!IsAlive(packed)) return false;
    entity = packed.id;
    return true;
}

bool World::IsAlive(PackedEntity packed) const noexcept {
    return IsAlive(packed.id) && entities_[static_cast<std::size_t>(packed.id)].generation == packed.generation;
}

int World::GetComponentCount(int entity) const noexcept {
    if (!IsAlive(entity)) return 0;
    return entities_[static_cast<std::size_t>(entity)].componentCount;
}

std::size_t World::NextTypeKey() noexcept {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

PoolBase* World::FindPool(std::type_index type) const noexcept {
    const auto found = poolsByType_.find(type);
    return found == poolsByType_.end() ? nullptr : found->second;
}

ecs::Filter& World::FindOrMakeFilter(std::vector<PoolBase*> include, std::vector<PoolBase*> exclude,
                                     int capacity) {
    auto key = std::make_pair(SortedIds(include), SortedIds(exclude));
    if (include.empty()) ThrowEcsError("a filter needs at least one included component");
    for (PoolBase* pool : exclude) {
        if (std::binary_search(key.first.begin(), key.first.end(), pool->GetId())) {
            ThrowEcsError("filter both includes and excludes " + std::string(pool->GetType().name()));
        }
    }
    if (const auto found = filtersByMasks_.find(key); found != filtersByMasks_.end()) return *found->second;

    std::unique_ptr<ecs::Filter> filter(new ecs::Filter(include, exclude, capacity));
    ecs::Filter& result = *filter;
    for (PoolBase* pool : include) pool->includedBy_.push_back(filter.get());
    for (PoolBase* pool : exclude) pool->excludedBy_.push_back(filter.get());
    filtersByMasks_.emplace(std::move(key), filter.get());
    filters_.push_back(std::move(filter));
    for (int entity = 0; entity < GetEntityIdCount(); ++entity) {
        if (IsAlive(entity) && result.Matches(entity)) result.Insert(entity);
    }
    return result;
}

}  // namespace ecs
