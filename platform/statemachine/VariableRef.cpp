#include "platform/statemachine/VariableRef.h"

#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/StateMachine.h"
namespace fsm {

engine::Value VariableRef::Get(StateMachine& machine) const {
    if (!IsBound()) return value;
    const Variable* v = machine.variables().Find(name);
    return v ? v->value() : engine::Value();
}

bool VariableRef::Set(StateMachine& machine, const engine::Value& v) const {
    Variable* variable = IsBound() ? machine.variables().Find(name) : nullptr;
    if (!variable) return false;
    variable->SetValue(v);
    return true;
}

}  // namespace fsm
