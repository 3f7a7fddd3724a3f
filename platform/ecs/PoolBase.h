#pragma once

#include <cstddef>
#include <cstdint>
#include <typeindex>
#include <vector>

namespace ecs {

class World;
class Filter;

// The type-erased side of a component pool: which entities hold the component, the upkeep of the
// filters that name it, and raw access for generic callers. Records never move: a record's
// address stays fixed for the life of the world.
//
// Each entity maps to a 4-byte slot number; slot s lives at record s % R of page s / R, where R
// (records per page) is a power of two.
class PoolBase {
public:
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;
    virtual ~PoolBase() = default;

    // Whether the entity holds this component; false for any id outside the world.
    [[nodiscard]] bool Has(int entity) const noexcept {
        return static_cast<std::size_t>(entity) < slots_.size() && slots_[static_cast<std::size_t>(entity)] != kNoSlot;
    }
    // The entity's record, or nullptr when it holds none.
    [[nodiscard]] void* GetRaw(int entity) const noexcept {
        return Has(entity) ? RecordAt(slots_[static_cast<std::size_t>(entity)]) : nullptr;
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
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;

    // recordSize and pageShift (log2 of records per page) locate slots in pages_.
    PoolBase(World& world, int id, std::type_index type, std::size_t recordSize, unsigned pageShift);

    [[nodiscard]] void* RecordAt(std::uint32_t slot) const noexcept {
        return static_cast<std::byte*>(pages_[slot >> pageShift_]) + (slot & pageMask_) * recordSize_;
    }

    // Throws unless the entity is alive and does not hold the component yet.
    void CheckAddable(int entity) const;
    // Links a record slot to the entity and updates the filters naming this pool.
    void Attach(int entity, std::uint32_t slot);
    // Unlinks the entity's record (which it must hold), updates the filters and returns its slot.
    std::uint32_t Detach(int entity);
    // Frees the entity's id when it holds no component any more.
    void ReleaseEntityIfEmpty(int entity);
    [[noreturn]] void ThrowMissing(int entity) const;

    // Per entity id: the slot of the entity's record, or kNoSlot.
    std::vector<std::uint32_t> slots_;
    // Start of every page, in slot order (owned by the typed pool).
    std::vector<void*> pages_;

private:
    friend class World;
    friend class Filter;

    // Detaches and resets the entity's component without freeing the entity (whole-entity deletion).
    virtual void RemoveForEntityDeletion(int entity) = 0;

    World* world_;
    int id_;
    std::type_index type_;
    std::size_t recordSize_;
    unsigned pageShift_;
    std::uint32_t pageMask_;
    int count_ = 0;
    std::vector<Filter*> includedBy_;
    std::vector<Filter*> excludedBy_;
};

}  // namespace ecs
