#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Value.h"

namespace fsm {

// Data that goes with the events being sent, shared by every state machine: the sender
// writes it before sending, the receiving actions read it. Main thread only.
struct EventData {
    bool BoolData = false;
    int32_t IntData = 0;
    float FloatData = 0.0f;
    std::string StringData;
    engine::Value ObjectData;

    // The one shared record.
    static EventData& Shared();
};

}  // namespace fsm
