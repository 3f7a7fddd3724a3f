#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ecs/PoolBase.h"

namespace ecs {

// A component type opts into a reset hook by declaring `static void AutoReset(T&)`.
template <class T>
concept HasAutoReset = requires(T& component) { T::AutoReset(component); };

// The pool of one component type in one world.
//
// Records live in fixed-size pages that are never reallocated, so a reference returned by Get or
// Add stays valid while any entity gains or loses this component; it keeps pointing at the same
// record, which belongs to the entity until the entity loses the component (after that the record
// is reset and may be handed to another entity). Slots are handed out densely; a freed slot is
// reused before a fresh one, most recently freed first.
//
// Reset: a type with AutoReset has it run on a slot's first use (before Add returns it) and on
// every removal; a reused slot is handed out exactly as its last removal left it. A type without
// the hook starts value-initialised and is value-initialised on removal. Empty types (tags) share
// one record and allocate nothing.
template <class T>
class Pool final : public PoolBase {
    static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "component types are plain types");
    static_assert(std::is_default_constructible_v<T>, "components are default-constructible");

public:
    // Records per page: about 16 KiB a page, at least 16 records.
    static constexpr std::size_t kPageRecords = std::max<std::size_t>(16, 16384 / sizeof(T));

    // The entity's component, in place. The entity must hold it: debug builds throw EcsError
    // otherwise; release builds do not check, so that walks keep no branch per component.
    [[nodiscard]] T& Get(int entity) {
#ifndef NDEBUG
        if (!Has(entity)) ThrowMissing(entity);
#endif
        return *static_cast<T*>(records_[static_cast<std::size_t>(entity)]);
    }
    [[nodiscard]] const T& Get(int entity) const {
#ifndef NDEBUG
        if (!Has(entity)) ThrowMissing(entity);
#endif
        return *static_cast<const T*>(records_[static_cast<std::size_t>(entity)]);
    }

    // Gives the entity the component and returns it (see the class note for its starting value).
    // Throws EcsError for a dead entity or one that already holds the component.
    T& Add(int entity) {
        CheckAddable(entity);
        T* record = TakeRecord();
        Attach(entity, record);
        return *record;
    }

    void Del(int entity) override {
        if (!Has(entity)) return;
        GiveBack(*static_cast<T*>(Detach(entity)));
        ReleaseEntityIfEmpty(entity);
    }

private:
    friend class World;

    Pool(World& world, int id) : PoolBase(world, id, typeid(T)) {}

    void RemoveForEntityDeletion(int entity) override {
        GiveBack(*static_cast<T*>(Detach(entity)));
    }

    void ResetLiveRecords() override {
        if constexpr (HasAutoReset<T>) {
            for (void* record : records_)
                if (record != nullptr) T::AutoReset(*static_cast<T*>(record));
        }
    }

    T* TakeRecord() {
        if constexpr (std::is_empty_v<T>) {
            return &tag_;
        } else {
            if (!recycled_.empty()) {
                T* record = recycled_.back();
                recycled_.pop_back();
                return record;
            }
            const std::size_t offset = usedSlots_ % kPageRecords;
            if (offset == 0) pages_.push_back(std::make_unique<T[]>(kPageRecords));
            ++usedSlots_;
            T* record = &pages_.back()[offset];
            if constexpr (HasAutoReset<T>) T::AutoReset(*record);
            return record;
        }
    }

    void GiveBack(T& record) {
        if constexpr (HasAutoReset<T>) {
            T::AutoReset(record);
        } else {
            record = T{};
        }
        if constexpr (!std::is_empty_v<T>) recycled_.push_back(&record);
    }

    std::vector<std::unique_ptr<T[]>> pages_;
    std::size_t usedSlots_ = 0;
    std::vector<T*> recycled_;
    struct NoTag {};
    [[no_unique_address]] std::conditional_t<std::is_empty_v<T>, T, NoTag> tag_{};
};

}  // namespace ecs
