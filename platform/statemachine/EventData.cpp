/*
 * Holds the shared event record, created on first use.
 */
#include "platform/statemachine/EventData.h"

namespace fsm {

EventData& EventData::Shared() {
    static EventData data;
    return data;
}

}  // namespace fsm
