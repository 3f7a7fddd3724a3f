#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Header-only: the fighter views and the behaviour tasks share these.

namespace Project::BattleModule::BehaviourTasks {

// A set of fighter entity ids in numbered places. A new id takes the place most recently
// freed by a removal, else a new place after all used ones; a removal frees its place and
// the others keep theirs; emptying the set forgets all places. Every walk goes in place order.
class FighterSet {
public:
    FighterSet() = default;
    // A copy holds the same members in the same order, in fresh places.
    FighterSet(const FighterSet& other) { AddAll(other); }
    FighterSet& operator=(const FighterSet& other) {
        if (this != &other) {
            Clear();
            AddAll(other);
        }
        return *this;
    }

    [[nodiscard]] std::size_t Count() const noexcept { return index_.size(); }
    [[nodiscard]] bool Empty() const noexcept { return index_.empty(); }
    [[nodiscard]] bool Contains(int32_t id) const { return index_.count(id) != 0; }
    // The member in the lowest used place, or -1.
    [[nodiscard]] int32_t First() const {
        for (const auto& p : places_)
            if (p) return *p;
        return -1;
    }

    // False when already a member (its place is kept).
    bool Add(int32_t id) {
        if (Contains(id)) return false;
        std::size_t place;
        if (!freed_.empty()) {
            place = freed_.back();
            freed_.pop_back();
            places_[place] = id;
        } else {
            place = places_.size();
            places_.emplace_back(id);
        }
        index_.emplace(id, place);
        return true;
    }
    bool Remove(int32_t id) {
        auto it = index_.find(id);
        if (it == index_.end()) return false;
        const std::size_t place = it->second;
        index_.erase(it);
        if (index_.empty()) {
            Clear();
            return true;
        }
        places_[place].reset();
        freed_.push_back(place);
        return true;
    }
    void Clear() noexcept {
        places_.clear();
        freed_.clear();
        index_.clear();
    }
    // Visits the places in order, removing each member the test picks; answers the count removed.
    std::size_t RemoveWhere(const std::function<bool(int32_t)>& test) {
        std::size_t removed = 0;
        for (std::size_t i = 0; i < places_.size(); ++i) {
            if (places_[i] && test(*places_[i])) {
                const int32_t id = *places_[i];
                Remove(id);
                ++removed;
                if (index_.empty()) break;  // places forgotten
            }
        }
        return removed;
    }
    // Adds the other set's members in its order.
    void AddAll(const FighterSet& other) {
        for (int32_t id : other.ToVector()) Add(id);
    }
    // Removes the ids in the list's order.
    void RemoveAll(const std::vector<int32_t>& ids) {
        for (int32_t id : ids) Remove(id);
    }
    // Visits the members in place order; the set must not change meanwhile.
    template <class Visitor>
    void ForEach(Visitor&& visit) const {
        for (const auto& p : places_)
            if (p) visit(*p);
    }
    // The members in place order (a copy, safe to walk while the set changes).
    [[nodiscard]] std::vector<int32_t> ToVector() const {
        std::vector<int32_t> out;
        out.reserve(index_.size());
        for (const auto& p : places_)
            if (p) out.push_back(*p);
        return out;
    }

private:
    std::vector<std::optional<int32_t>> places_;
    std::vector<std::size_t> freed_;                  // most recently freed last
    std::unordered_map<int32_t, std::size_t> index_;  // lookup only, never walked
};

// The fighters a tree's tasks pass between them.
class FighterTarget {
public:
    FighterTarget() = default;

    // The first member in place order, or -1 when empty.
    [[nodiscard]] int32_t Single() const { return set_.First(); }
    // Leaves exactly `id` (also -1 or a dead entity).
    void Single(int32_t id) {
        set_.Clear();
        set_.Add(id);
    }
    [[nodiscard]] FighterSet& Multiple() noexcept { return set_; }
    [[nodiscard]] const FighterSet& Multiple() const noexcept { return set_; }

    // "[" + each member's decimal text in place order without separator + "]".
    [[nodiscard]] std::string ToString() const {
        std::string text = "[";
        for (int32_t id : set_.ToVector()) text += std::to_string(id);
        return text + "]";
    }

private:
    FighterSet set_;
};

}  // namespace Project::BattleModule::BehaviourTasks
