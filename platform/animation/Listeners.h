#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace anim {

// A multicast callback list. Add returns a token for Remove. A call walks the listeners present
// when it began, skipping those removed meanwhile, so listeners may add or remove listeners.
template <class... Args>
class Listeners {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        const int token = ++lastToken_;
        entries_.push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }
    // False when the token names no listener (already removed, or never added).
    bool Remove(int token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->token == token) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() { entries_.clear(); }
    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
    [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (!Contains(e.token)) continue;
            if (*e.handler) (*e.handler)(args...);
        }
    }

private:
    struct Entry {
        int token;
        std::shared_ptr<Handler> handler;
    };
    bool Contains(int token) const {
        for (const Entry& e : entries_)
            if (e.token == token) return true;
        return false;
    }
    std::vector<Entry> entries_;
    int lastToken_ = 0;
};

}  // namespace anim
