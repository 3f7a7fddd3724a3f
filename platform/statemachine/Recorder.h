#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace fsm {

// What a state machine did, most recent last, for tests and diagnostics: the events it was
// sent (whether or not they moved it) and the states it entered. It keeps the last
// `kCapacity` entries.
class Recorder {
public:
    static constexpr std::size_t kCapacity = 256;

    enum class Kind { EventSent, StateEntered, StateExited, Finished };
    struct Entry {
        Kind kind;
        std::string name;  // the event or the state
        std::string state; // the active state when the entry was made ("" when none)
    };

    void Add(Kind kind, std::string_view name, std::string_view state);
    void Clear() { entries_.clear(); }
    [[nodiscard]] const std::deque<Entry>& entries() const noexcept { return entries_; }
    // The names of the entries of one kind, in order.
    [[nodiscard]] std::vector<std::string> Names(Kind kind) const;
    [[nodiscard]] bool WasSent(std::string_view event) const;

private:
    std::deque<Entry> entries_;
};

}  // namespace fsm
