#include "platform/statemachine/Action.h"

#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/StateMachine.h"
namespace fsm {

engine::GameObject* Action::owner() const { return fsm_ ? fsm_->gameObject() : nullptr; }

}  // namespace fsm
