#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine {

// A map that walks its entries in the order they were first inserted, like OrderedMap, but
// whose erase takes constant time: for sets that lose entries one at a time while large (the
// views and HUDs in use during a battle). Iterators and references stay valid until their own
// entry is erased.
template <class K, class V, class Hash = std::hash<K>>
class LinkedOrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    LinkedOrderedMap() = default;
    LinkedOrderedMap(const LinkedOrderedMap& other) : entries_(other.entries_) { Reindex(); }
    LinkedOrderedMap& operator=(const LinkedOrderedMap& other) {
        if (this != &other) {
            entries_ = other.entries_;
            Reindex();
        }
        return *this;
    }
    // A moved list keeps its nodes, so the index stays right.
    LinkedOrderedMap(LinkedOrderedMap&&) noexcept = default;
    LinkedOrderedMap& operator=(LinkedOrderedMap&&) noexcept = default;

    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
    [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }
    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.end(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }

    [[nodiscard]] bool contains(const K& key) const { return index_.find(key) != index_.end(); }

    iterator find(const K& key) {
        const auto found = index_.find(key);
        return found == index_.end() ? entries_.end() : found->second;
    }
    const_iterator find(const K& key) const {
        const auto found = index_.find(key);
        return found == index_.end() ? entries_.end() : const_iterator(found->second);
    }

    const V* get(const K& key) const {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found->second->second;
    }
    V* get(const K& key) {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found->second->second;
    }

    // Inserts or replaces; a replaced entry keeps its place.
    V& set(const K& key, V value) {
        const auto found = index_.find(key);
        if (found != index_.end()) {
            found->second->second = std::move(value);
            return found->second->second;
        }
        entries_.emplace_back(key, std::move(value));
        const iterator last = std::prev(entries_.end());
        index_.emplace(last->first, last);
        return last->second;
    }

    bool erase(const K& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return false;
        const iterator entry = found->second;
        index_.erase(found);
        entries_.erase(entry);
        return true;
    }

    void clear() noexcept {
        index_.clear();
        entries_.clear();
    }

private:
    void Reindex() {
        index_.clear();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) index_.emplace(it->first, it);
    }

    std::list<value_type> entries_;
    std::unordered_map<K, iterator, Hash> index_;
};

}  // namespace engine
