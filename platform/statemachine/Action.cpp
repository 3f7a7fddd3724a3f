/*
 * Lets an action reach its machine, object and state through a reference that turns null once the
 * machine is destroyed, so late callbacks end up doing nothing.
 */
#include "platform/statemachine/Action.h"

#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/StateMachine.h"
namespace fsm {

StateMachine* Action::fsm() const noexcept { return fsm_.get(); }

engine::GameObject* Action::owner() const {
    StateMachine* m = fsm();
    return m ? m->gameObject() : nullptr;
}

const std::string& Action::stateName() const {
    static const std::string none;
    StateMachine* m = fsm();
    // The index is checked against the current asset, which may have been replaced by one with
    // fewer states.
    if (!m || !m->asset() || state_ < 0 || static_cast<std::size_t>(state_) >= m->asset()->states.size()) return none;
    return m->asset()->states[static_cast<std::size_t>(state_)].name;
}

void Action::SendEvent(std::string_view event) const {
    if (StateMachine* m = fsm()) m->SendEvent(event);
}

}  // namespace fsm
