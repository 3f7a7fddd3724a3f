#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// What a Subscription needs of its event, whatever the event's arguments.
class EventListenerTable {
public:
    virtual ~EventListenerTable() = default;
    virtual bool Remove(int token) = 0;
};

}  // namespace detail

// One listener of an Event for as long as it lives: destroying or resetting it removes the
// listener. Move-only. Safe when the event is gone first (it then does nothing).
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventListenerTable> table, int token) : table_(std::move(table)), token_(token) {}
    Subscription(Subscription&& other) noexcept : table_(std::move(other.table_)), token_(std::exchange(other.token_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            table_ = std::move(other.table_);
            token_ = std::exchange(other.token_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Removes the listener now; afterwards the subscription holds nothing.
    void Reset() {
        if (auto table = table_.lock()) table->Remove(token_);
        table_.reset();
        token_ = 0;
    }
    // True while the listener is registered with an event that still exists.
    [[nodiscard]] bool active() const noexcept { return token_ != 0 && !table_.expired(); }

private:
    std::weak_ptr<detail::EventListenerTable> table_;
    int token_ = 0;
};

// A multicast event. Listeners run in the order added. One rule while a call runs: a listener
// removed during the call (by itself, by another listener, or by destroying the event) is not
// called afterwards in that call, and a listener added during the call is first called by the
// next one. Adding, removing and invoking may happen on different threads; a removal does not
// wait for a call already running on another thread. A copy holds the same listeners under the
// same tokens; a Subscription removes its listener only from the event it came from.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& other) : table_(other.table_ ? other.table_->Clone() : nullptr) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            RemoveAllListeners();
            if (other.table_) table_ = other.table_->Clone();
        }
        return *this;
    }
    Event(Event&& other) noexcept : table_(std::exchange(other.table_, nullptr)) {}
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            RemoveAllListeners();
            table_ = std::exchange(other.table_, nullptr);
        }
        return *this;
    }
    ~Event() { RemoveAllListeners(); }

    // Answers a token for RemoveListener (never 0).
    int AddListener(Listener listener) { return Table().Add(std::move(listener)); }
    // False when the token names no listener (already removed, or never added; 0 included).
    bool RemoveListener(int token) { return table_ && table_->Remove(token); }
    // A listener that stays for as long as the answered subscription lives.
    [[nodiscard]] Subscription Subscribe(Listener listener) {
        const int token = Table().Add(std::move(listener));
        return Subscription(table_, token);
    }
    void RemoveAllListeners() {
        if (table_) table_->Clear();
    }
    [[nodiscard]] std::size_t listenerCount() const {
        return table_ ? table_->Count() : 0;
    }
    [[nodiscard]] bool empty() const { return listenerCount() == 0; }

    void Invoke(Args... args) const {
        // The local reference keeps the table alive should a listener destroy the event.
        const std::shared_ptr<ListenerTable> table = table_;
        if (!table) return;
        for (const auto& entry : table->Snapshot())
            if (!entry->removed.load(std::memory_order_acquire) && entry->listener) entry->listener(args...);
    }

private:
    struct Entry {
        int token = 0;
        Listener listener;
        std::atomic<bool> removed{false};
    };

    class ListenerTable final : public detail::EventListenerTable {
    public:
        int Add(Listener listener) {
            auto entry = std::make_shared<Entry>();
            entry->listener = std::move(listener);
            std::lock_guard lock(mutex_);
            entry->token = ++lastToken_;
            entries_.push_back(std::move(entry));
            return lastToken_;
        }
        bool Remove(int token) override {
            if (token == 0) return false;
            std::lock_guard lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if ((*it)->token == token) {
                    (*it)->removed.store(true, std::memory_order_release);
                    entries_.erase(it);
                    return true;
                }
            }
            return false;
        }
        void Clear() {
            std::lock_guard lock(mutex_);
            for (const auto& entry : entries_) entry->removed.store(true, std::memory_order_release);
            entries_.clear();
        }
        std::size_t Count() const {
            std::lock_guard lock(mutex_);
            return entries_.size();
        }
        std::shared_ptr<ListenerTable> Clone() const {
            auto copy = std::make_shared<ListenerTable>();
            std::lock_guard lock(mutex_);
            for (const auto& entry : entries_) {
                auto same = std::make_shared<Entry>();
                same->token = entry->token;
                same->listener = entry->listener;
                copy->entries_.push_back(std::move(same));
            }
            copy->lastToken_ = lastToken_;
            return copy;
        }
        std::vector<std::shared_ptr<Entry>> Snapshot() const {
            std::lock_guard lock(mutex_);
            return entries_;
        }

    private:
        mutable std::mutex mutex_;
        std::vector<std::shared_ptr<Entry>> entries_;
        int lastToken_ = 0;
    };

    ListenerTable& Table() {
        if (!table_) table_ = std::make_shared<ListenerTable>();
        return *table_;
    }

    std::shared_ptr<ListenerTable> table_;
};

}  // namespace engine
