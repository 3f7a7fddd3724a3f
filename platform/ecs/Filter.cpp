#include "platform/ecs/Filter.h"

#include <utility>

#include "platform/ecs/PoolBase.h"

namespace ecs {

Filter::Filter(std::vector<PoolBase*> include, std::vector<PoolBase*> exclude, int capacity)
    : include_(std::move(include)), exclude_(std::move(exclude)) {
    entities_.reserve(static_cast<std::size_t>(capacity > 0 ? capacity : 0));
}

bool Filter::Matches(int entity) const noexcept {
    for (const PoolBase* pool : include_) {
        if (!pool->Has(entity)) return false;
    }
    for (const PoolBase* pool : exclude_) {
        if (pool->Has(entity)) return false;
    }
    return true;
}

void Filter::OnEnter(int entity) {
    if (locks_ > 0) {
        pending_.push_back({entity, true});
    } else {
        Insert(entity);
    }
}

void Filter::OnLeave(int entity) {
    if (locks_ > 0) {
        pending_.push_back({entity, false});
    } else {
        Erase(entity);
    }
}

void Filter::Insert(int entity) {
    if (Contains(entity)) return;
    const auto id = static_cast<std::size_t>(entity);
    if (id >= index_.size()) index_.resize(std::max(id + 1, index_.size() * 2));
    entities_.push_back(entity);
    index_[id] = static_cast<int>(entities_.size());
}

void Filter::Erase(int entity) {
    if (!Contains(entity)) return;
    const auto id = static_cast<std::size_t>(entity);
    const auto position = static_cast<std::size_t>(index_[id] - 1);
    const int last = entities_.back();
    entities_[position] = last;
    index_[static_cast<std::size_t>(last)] = static_cast<int>(position + 1);
    entities_.pop_back();
    index_[id] = 0;
}

void Filter::ApplyPending() const noexcept {
    // Filters are only ever created as non-const objects by their world; walks lock through const.
    auto& self = const_cast<Filter&>(*this);
    for (const PendingChange& change : self.pending_) {
        if (change.enter) {
            self.Insert(change.entity);
        } else {
            self.Erase(change.entity);
        }
    }
    self.pending_.clear();
}

}  // namespace ecs
