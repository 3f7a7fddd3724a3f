#pragma once

#include <cstddef>
#include <typeindex>
#include <vector>

namespace ecs {

class World;
class Filter;

// The type-erased side of a component pool: which entities hold the component, the upkeep of the
// filters that name it, and raw access for generic callers. Records never move: a record's
// address stays fixed for the life of the world.
class PoolBase {
public:
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;
    virtual ~PoolBase() = default;

    // Whether the entity holds this component; false for any id outside the world.
    [[nodiscard]] bool Has(int entity) const noexcept {
        return static_cast<std::size_t>(entity) < records_.size() &&
               records_[static_cast<std::size_t>(entity)] != nullptr;
    }
    // The entity's record, or nullptr when it holds none.
    [[nodiscard]] void* GetRaw(int entity) const noexcept {
        return Has(entity) ? records_[static_cast<std::size_t>(entity)] : nullptr;
    }
    // Removes the entity's component (its reset runs); nothing when it holds none. An entity left
    // without components is deleted.
    virtual void Del(int entity) = 0;

    [[nodiscard]] std::type_index GetType() const noexcept { return type_; }
    // Index of the pool in its world, in order of creation.
    [[nodiscard]] int GetId() const noexcept { return id_; }
    [[nodiscard]] World& GetWorld() const noexcept { return *world_; }
    // Number of entities holding the component.
    [[nodiscard]] int GetCount() const noexcept { return count_; }

protected:
    PoolBase(World& world, int id, std::type_index type);

    // Throws unless the entity is alive and does not hold the component yet.
    void CheckAddable(int entity) const;
    // Links a record to the entity and updates the filters naming this pool.
    void Attach(int entity, void* record);
    // Unlinks the entity's record (which it must hold), updates the filters and returns the record.
    void* Detach(int entity);
    // Frees the entity's id when it holds no component any more.
    void ReleaseEntityIfEmpty(int entity);
    [[noreturn]] void ThrowMissing(int entity) const;

    // Per entity id: the entity's record, or nullptr.
    std::vector<void*> records_;

private:
    friend class World;
    friend class Filter;

    // Detaches and resets the entity's component without freeing the entity (whole-entity deletion).
    virtual void RemoveForEntityDeletion(int entity) = 0;
    // Runs the reset hook of every live record, in ascending entity order (the world is ending).
    virtual void ResetLiveRecords() = 0;

    World* world_;
    int id_;
    std::type_index type_;
    int count_ = 0;
    std::vector<Filter*> includedBy_;
    std::vector<Filter*> excludedBy_;
};

}  // namespace ecs
