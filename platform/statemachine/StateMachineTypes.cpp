/*
 * Enters the state-machine types into the built-in registry in a single call.
 */
#include "platform/statemachine/StateMachineTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/ActionFields.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/statemachine/StateMachineAsset.h"
#include "platform/statemachine/VariableRef.h"
namespace fsm {

void RegisterStateMachineTypes() {
    auto& r = engine::TypeRegistry::BuiltIn();
    // Types that hold others come after them: StateDefinition follows Action and
    // TransitionDefinition, and StateMachine follows VariableDefinition and StateMachineAsset.
    r.Register<Action>();
    r.Register<VariableDefinition>();
    r.Register<TransitionDefinition>();
    r.Register<StateDefinition>();
    r.Register<StateMachineAsset>();
    r.Register<VariableRef>();
    r.Register<EventRef>();
    r.Register<OwnerDefault>();
    r.Register<EventTarget>();
    r.Register<StateMachine>();
}

}  // namespace fsm
