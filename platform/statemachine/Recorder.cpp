/*
 * Keeps a bounded history of machine activity and searches it by kind.
 */
#include "platform/statemachine/Recorder.h"

namespace fsm {

void Recorder::Add(Kind kind, std::string_view name, std::string_view state) {
    // Dropping the oldest entry first holds the size at the limit, so WasSent can't see an event
    // pushed out by 256 later entries.
    if (entries_.size() == kCapacity) entries_.pop_front();
    entries_.push_back({kind, std::string(name), std::string(state)});
}

std::vector<std::string> Recorder::Names(Kind kind) const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (e.kind == kind) out.push_back(e.name);
    return out;
}

bool Recorder::WasSent(std::string_view event) const {
    for (const Entry& e : entries_)
        if (e.kind == Kind::EventSent && e.name == event) return true;
    return false;
}

}  // namespace fsm
