#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace ecs {

class PoolBase;
class World;

// The live set of entities that hold every included component and no excluded one.
//
// Order: an entity that comes to match is appended; one that stops matching is replaced by the
// last entity. A new filter starts with the matching entities in ascending id order.
//
// Walks: `for (int e : filter)` walks the entity array in that order without allocating. While one
// or more walks of this filter are in progress (nested walks included), its membership is frozen:
// every entity present when the outermost walk began is visited once, even one destroyed or
// changed meanwhile, and the changes are applied in call order when the outermost walk ends (also
// on break or exception). Component data changes take effect at once. Counts and the first entity
// read the frozen array during a walk.
class Filter {
public:
    class Sentinel {};

    // Holds the filter's walk lock while it lives (copies hold their own).
    class Iterator {
    public:
        using value_type = int;
        using difference_type = std::ptrdiff_t;

        Iterator(const Iterator& other) noexcept
            : filter_(other.filter_), current_(other.current_), end_(other.end_) {
            if (filter_ != nullptr) filter_->Lock();
        }
        Iterator& operator=(Iterator other) noexcept {
            std::swap(filter_, other.filter_);
            std::swap(current_, other.current_);
            std::swap(end_, other.end_);
            return *this;
        }
        ~Iterator() {
            if (filter_ != nullptr) filter_->Unlock();
        }

        [[nodiscard]] int operator*() const noexcept { return *current_; }
        Iterator& operator++() noexcept {
            ++current_;
            return *this;
        }
        friend bool operator==(const Iterator& it, Sentinel) noexcept { return it.current_ == it.end_; }

    private:
        friend class Filter;
        explicit Iterator(const Filter& filter) noexcept
            : filter_(&filter),
              current_(filter.entities_.data()),
              end_(filter.entities_.data() + filter.entities_.size()) {
            filter_->Lock();
        }

        const Filter* filter_;
        const int* current_;
        const int* end_;
    };

    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    [[nodiscard]] Iterator begin() const noexcept { return Iterator(*this); }
    [[nodiscard]] Sentinel end() const noexcept { return {}; }

    [[nodiscard]] int GetEntitiesCount() const noexcept { return static_cast<int>(entities_.size()); }
    [[nodiscard]] bool IsEmpty() const noexcept { return entities_.empty(); }
    // The first entity of the walk order, or -1 when empty.
    [[nodiscard]] int GetFirstEntity() const noexcept { return entities_.empty() ? -1 : entities_.front(); }
    // Whether the entity is in the (possibly frozen) array.
    [[nodiscard]] bool Contains(int entity) const noexcept {
        return static_cast<std::size_t>(entity) < index_.size() && index_[static_cast<std::size_t>(entity)] != 0;
    }
    [[nodiscard]] const std::vector<PoolBase*>& GetIncluded() const noexcept { return include_; }
    [[nodiscard]] const std::vector<PoolBase*>& GetExcluded() const noexcept { return exclude_; }

private:
    friend class World;
    friend class PoolBase;

    struct PendingChange {
        int entity;
        bool enter;
    };

    Filter(std::vector<PoolBase*> include, std::vector<PoolBase*> exclude, int capacity);

    // Whether the entity's components match the masks now.
    [[nodiscard]] bool Matches(int entity) const noexcept;
    void OnEnter(int entity);
    void OnLeave(int entity);
    void Insert(int entity);
    void Erase(int entity);
    void Lock() const noexcept { ++locks_; }
    void Unlock() const noexcept {
        if (--locks_ == 0 && !pending_.empty()) ApplyPending();
    }
    void ApplyPending() const noexcept;

    std::vector<PoolBase*> include_;
    std::vector<PoolBase*> exclude_;
    std::vector<int> entities_;
    // Per entity id: position in entities_ plus one, 0 when absent.
    std::vector<int> index_;
    mutable int locks_ = 0;
    mutable std::vector<PendingChange> pending_;
};

}  // namespace ecs
