#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ecs/Filter.h"
#include "platform/ecs/PackedEntity.h"
#include "platform/ecs/Pool.h"
#include "platform/ecs/PoolBase.h"

namespace ecs {

class FilterBuilder;

// One ECS world: entity ids with generations, one pool per component type, shared filters.
//
// Ids are dense ints from 0; -1 means no entity. A freed id is handed out again before a fresh
// one, the most recently freed first. An entity is deleted when it loses its last component.
class World {
public:
    explicit World(int initialEntities = 4096);
    // Runs the reset hook of every live component (pools in creation order, entities in
    // ascending order), so what components hold goes back to its pools, then frees everything.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new entity without components: the most recently freed id, else the next fresh one.
    [[nodiscard]] int NewEntity();
    // Removes every component (resets run, pools in creation order) and frees the id; nothing
    // for an id that is not alive.
    void DelEntity(int entity);
    // Deletes every alive entity in ascending id order, so the next NewEntity takes the highest
    // freed id and later ones count down.
    void DelAllEntities();

    // False for an id below 0 or at or beyond GetEntityIdCount(); else whether its generation is
    // above 0 (the generation turns negative when the entity is deleted).
    [[nodiscard]] bool IsAlive(int entity) const noexcept {
        return static_cast<std::size_t>(entity) < entities_.size() &&
               entities_[static_cast<std::size_t>(entity)].generation > 0;
    }
    // The id's generation: > 0 alive, < 0 deleted, 0 for an id never handed out.
    [[nodiscard]] int GetGeneration(int entity) const noexcept;
    [[nodiscard]] PackedEntity PackEntity(int entity) const noexcept;
    // Whether the packed entity is still the same alive entity; stores its id in entity when so.
    [[nodiscard]] bool Unpack(PackedEntity packed, int& entity) const noexcept;
    [[nodiscard]] bool IsAlive(PackedEntity packed) const noexcept;

    // Number of ids ever handed out (alive or not).
    [[nodiscard]] int GetEntityIdCount() const noexcept { return static_cast<int>(entities_.size()); }
    [[nodiscard]] int GetAliveEntitiesCount() const noexcept { return aliveCount_; }
    [[nodiscard]] int GetComponentCount(int entity) const noexcept;

    // The pool of T, created on first request; always the same object for the world's life.
    template <class T>
    Pool<T>& GetPool();
    // The pool of a type when it exists, else nullptr.
    [[nodiscard]] PoolBase* FindPool(std::type_index type) const noexcept;
    template <class T>
    [[nodiscard]] Pool<T>* FindPool() const noexcept;
    // Every pool in creation order.
    [[nodiscard]] const std::vector<std::unique_ptr<PoolBase>>& GetPools() const noexcept { return pools_; }

    // Starts a filter: world.Filter<A, B>().Exclude<C>().End(capacity). The same include and
    // exclude sets, in any order, give the same Filter object.
    template <class... Included>
    FilterBuilder Filter();

private:
    friend class PoolBase;
    friend class FilterBuilder;

    struct EntityData {
        int generation;
        int componentCount;
    };

    void FreeId(int entity);
    // A small number per component type, the same in every world; a slot of poolsByKey_.
    template <class T>
    static std::size_t TypeKey() noexcept {
        static const std::size_t key = NextTypeKey();
        return key;
    }
    static std::size_t NextTypeKey() noexcept;
    // The pool cached under a type's key when it is that type's, else the looked-up one.
    template <class T>
    [[nodiscard]] PoolBase* FindKeyedPool() const noexcept;
    ecs::Filter& FindOrMakeFilter(std::vector<PoolBase*> include, std::vector<PoolBase*> exclude, int capacity);

    std::vector<EntityData> entities_;
    std::vector<int> freeIds_;
    int aliveCount_ = 0;
    std::vector<std::unique_ptr<PoolBase>> pools_;
    std::unordered_map<std::type_index, PoolBase*> poolsByType_;  // lookup only, never walked
    // By TypeKey, so that typed lookups need no hashing; nullptr where no pool is cached.
    std::vector<PoolBase*> poolsByKey_;
    std::vector<std::unique_ptr<ecs::Filter>> filters_;
    std::map<std::pair<std::vector<int>, std::vector<int>>, ecs::Filter*> filtersByMasks_;
};

template <class T>
PoolBase* World::FindKeyedPool() const noexcept {
    const std::size_t key = TypeKey<T>();
    // A code module linked with its own copy of the key counter may number types differently:
    // the cached pool counts only when its type is T.
    if (key < poolsByKey_.size()) {
        PoolBase* cached = poolsByKey_[key];
        if (cached != nullptr && cached->GetType() == typeid(T)) return cached;
    }
    return FindPool(typeid(T));
}

template <class T>
Pool<T>* World::FindPool() const noexcept {
    return static_cast<Pool<T>*>(FindKeyedPool<T>());
}

template <class T>
Pool<T>& World::GetPool() {
    PoolBase* existing = FindKeyedPool<T>();
    if (existing == nullptr) {
        std::unique_ptr<Pool<T>> pool(new Pool<T>(*this, static_cast<int>(pools_.size())));
        existing = pool.get();
        poolsByType_.emplace(typeid(T), existing);
        pools_.push_back(std::move(pool));
    }
    const std::size_t key = TypeKey<T>();
    if (key >= poolsByKey_.size()) poolsByKey_.resize(key + 1, nullptr);
    if (poolsByKey_[key] == nullptr) poolsByKey_[key] = existing;
    return static_cast<Pool<T>&>(*existing);
}

}  // namespace ecs

#include "platform/ecs/FilterBuilder.h"
