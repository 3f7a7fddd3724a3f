#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace ui {

// A multicast UI event (button click, value changed). AddListener answers a token that
// RemoveListener takes, so "remove then add" leaves one registration. Listeners added or
// removed while the event runs take effect from its next Invoke.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        listeners_.push_back({nextToken_, std::move(listener)});
        return nextToken_++;
    }
    // Unknown tokens (0 included) are ignored.
    void RemoveListener(int token) {
        std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] std::size_t listenerCount() const noexcept { return listeners_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot)
            if (e.listener) e.listener(args...);
    }

private:
    struct Entry {
        int token;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextToken_ = 1;
};

}  // namespace ui
