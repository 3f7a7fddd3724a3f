#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

namespace Project::BattleModule {

// Objects by a 32-bit code, for the hot-update module. The code names one object: every
// distinct object gets its own code (the same object always the same one), so two objects
// never share an entry.
template <class T>
class References {
public:
    // Null: returns 0 and stores nothing. Else stores the object and returns its code.
    int32_t Set(std::shared_ptr<T> obj) {
        if (!obj) return 0;
        auto known = codes_.find(obj.get());
        int32_t code = known != codes_.end() ? known->second : NextFreeCode();
        if (known == codes_.end()) {
            codes_.emplace(obj.get(), code);
            owners_.emplace(code, obj.get());
        }
        refrences[code] = std::move(obj);
        return code;
    }

    // The object stored under the code, or null.
    [[nodiscard]] std::shared_ptr<T> Get(int32_t hash) const {
        auto found = refrences.find(hash);
        return found == refrences.end() ? nullptr : found->second;
    }

    std::unordered_map<int32_t, std::shared_ptr<T>> refrences;

private:
    int32_t NextFreeCode() {
        do {
            next_ = next_ == std::numeric_limits<int32_t>::max() ? 1 : next_ + 1;
        } while (owners_.contains(next_));
        return next_;
    }

    // Codes are never handed to a second object while the table knows the first.
    std::unordered_map<const T*, int32_t> codes_;
    std::unordered_map<int32_t, const T*> owners_;
    int32_t next_ = 0;
};

}  // namespace Project::BattleModule
