#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A map that walks its entries in the order they were first inserted.
// Used wherever a dictionary's order shows in a result. The entries live in memory from
// `Allocator`; the index (past kLinearLimit entries) is on the heap.
template <class K, class V, class Hash = std::hash<K>, class Allocator = std::allocator<std::pair<K, V>>>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using allocator_type = Allocator;
    using Entries = std::vector<value_type, Allocator>;
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;

    OrderedMap() = default;
    explicit OrderedMap(const Allocator& allocator) : entries_(allocator) {}
    OrderedMap(const OrderedMap& other) : entries_(other.entries_), index_(CopyIndex(other.index_)) {}
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            entries_ = other.entries_;
            index_ = CopyIndex(other.index_);
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    // The map of `entries`, in their order; their keys must be distinct. Takes the entries
    // without a lookup per key, as a reader that already knows them distinct builds a map.
    static OrderedMap FromDistinct(Entries entries) {
        OrderedMap map;
        map.entries_ = std::move(entries);
        if (map.entries_.size() > kLinearLimit) map.BuildIndex(map.entries_.size());
        return map;
    }

    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
    [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }
    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.end(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }

    [[nodiscard]] bool contains(const K& key) const { return Locate(key) != kMissing; }

    iterator find(const K& key) {
        const std::size_t at = Locate(key);
        return at == kMissing ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(at);
    }
    const_iterator find(const K& key) const {
        const std::size_t at = Locate(key);
        return at == kMissing ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(at);
    }

    // Inserts or replaces; a replaced entry keeps its place.
    V& set(const K& key, V value) { return Put(K(key), std::move(value)); }
    V& set(K&& key, V value) { return Put(std::move(key), std::move(value)); }

    // Inserts only when missing; returns whether it inserted.
    bool try_add(const K& key, V value) {
        if (contains(key)) return false;
        set(key, std::move(value));
        return true;
    }

    V& operator[](const K& key) {
        const std::size_t at = Locate(key);
        if (at != kMissing) return entries_[at].second;
        return set(key, V{});
    }

    V& at(const K& key) {
        const std::size_t at = Locate(key);
        if (at == kMissing) throw std::out_of_range("key not found");
        return entries_[at].second;
    }
    const V& at(const K& key) const {
        const std::size_t at = Locate(key);
        if (at == kMissing) throw std::out_of_range("key not found");
        return entries_[at].second;
    }

    const V* get(const K& key) const {
        const std::size_t at = Locate(key);
        return at == kMissing ? nullptr : &entries_[at].second;
    }
    V* get(const K& key) {
        const std::size_t at = Locate(key);
        return at == kMissing ? nullptr : &entries_[at].second;
    }

    bool erase(const K& key) {
        const std::size_t pos = Locate(key);
        if (pos == kMissing) return false;
        if (index_) {
            index_->erase(entries_[pos].first);
            for (auto& [k, i] : *index_) {
                if (i > pos) --i;
            }
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
        return true;
    }

    void clear() noexcept {
        entries_.clear();
        index_.reset();
    }

    void reserve(std::size_t n) {
        entries_.reserve(n);
        if (index_) index_->reserve(n);
    }

private:
    // Up to this many entries a lookup walks the entries and there is no index: small maps
    // (most decoded objects, records of a dozen fields) then cost one allocation, and walking
    // that many keys costs about what hashing one does.
    static constexpr std::size_t kLinearLimit = 16;
    static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);

    using Index = std::unordered_map<K, std::size_t, Hash>;

    static std::unique_ptr<Index> CopyIndex(const std::unique_ptr<Index>& index) {
        return index ? std::make_unique<Index>(*index) : nullptr;
    }

    // An index of every entry, with room for `capacity`.
    void BuildIndex(std::size_t capacity) {
        index_ = std::make_unique<Index>();
        index_->reserve(capacity);
        for (std::size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].first, i);
    }

    std::size_t Locate(const K& key) const {
        if (!index_) {
            for (std::size_t i = 0; i < entries_.size(); ++i)
                if (entries_[i].first == key) return i;
            return kMissing;
        }
        auto it = index_->find(key);
        return it == index_->end() ? kMissing : it->second;
    }

    V& Put(K&& key, V&& value) {
        const std::size_t at = Locate(key);
        if (at != kMissing) {
            entries_[at].second = std::move(value);
            return entries_[at].second;
        }
        if (!index_ && entries_.size() == kLinearLimit) BuildIndex(entries_.capacity() + 1);
        if (index_) index_->emplace(key, entries_.size());
        entries_.emplace_back(std::move(key), std::move(value));
        return entries_.back().second;
    }

    Entries entries_;
    // Absent up to kLinearLimit entries; else it holds every entry. Behind a pointer, so that a
    // small map is no larger than its list of entries.
    std::unique_ptr<Index> index_;
};

}  // namespace engine
