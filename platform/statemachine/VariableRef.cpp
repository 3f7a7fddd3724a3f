/*
 * Resolves an action's setting to a raw value, a converted value or text. Get chooses between the
 * stored constant and the machine's variable and looks the name up on each call, so no pointer to
 * a variable is kept in between. The typed getters share one path: Converted feeds Get's result
 * into a temporary Variable, which leaves the conversion rules to Variable::SetValue. Set, and
 * Text for a bound setting, go through Find and work on the machine's own variable.
 */
#include "platform/statemachine/VariableRef.h"

#include <cmath>
#include <limits>

#include "platform/core/Errors.h"
#include "platform/core/Ref.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/statemachine/Variable.h"
namespace fsm {
namespace {

// The value held in a scratch variable of `kind`: converts it or throws.
Variable Converted(const VariableRef& ref, StateMachine& machine, VariableKind kind) {
    Variable scratch(ref.IsBound() ? ref.name : std::string("constant"), kind);
    const engine::Value v = ref.Get(machine);
    // SetValue is skipped for an absent value, so the getter returns whatever a newly built
    // Variable of that kind holds.
    if (v.IsAbsent()) return scratch;
    try {
        scratch.SetValue(v);
    } catch (const engine::TypeMismatchError& e) {
        // Puts the setting's name in front of the message, so that a failed conversion can be
        // traced to its variable.
        throw engine::TypeMismatchError("setting '" + (ref.IsBound() ? ref.name : std::string("constant")) + "': " + e.what());
    }
    return scratch;
}

// The kind a constant is shown as.
VariableKind KindOf(const engine::Value& v) {
    if (v.IsBool()) return VariableKind::Bool;
    if (v.IsString()) return VariableKind::String;
    if (v.IsObject()) return VariableKind::Object;
    if (v.IsNumber()) {
        const double d = v.NumberAsDouble();
        // The range test matters for integer kinds too: 3000000000 does not fit int32_t and is
        // shown as Float. A Double holding 3.0 is whole but stays Float because of its kind.
        const bool whole = d == std::floor(d) && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max();
        return v.kind() == engine::Value::Kind::Float || v.kind() == engine::Value::Kind::Double || !whole
                   ? VariableKind::Float
                   : VariableKind::Int;
    }
    return VariableKind::String;
}

}  // namespace

Variable* VariableRef::Find(StateMachine& machine) const { return IsBound() ? machine.variables().Find(name) : nullptr; }

engine::Value VariableRef::Get(StateMachine& machine) const {
    if (!IsBound()) return value;
    const Variable* v = machine.variables().Find(name);
    return v ? v->value() : engine::Value();
}

bool VariableRef::Set(StateMachine& machine, const engine::Value& v) const {
    Variable* variable = Find(machine);
    if (!variable) return false;
    variable->SetValue(v);
    return true;
}

float VariableRef::GetFloat(StateMachine& machine) const { return Converted(*this, machine, VariableKind::Float).floatValue(); }
int32_t VariableRef::GetInt(StateMachine& machine) const { return Converted(*this, machine, VariableKind::Int).intValue(); }
bool VariableRef::GetBool(StateMachine& machine) const { return Converted(*this, machine, VariableKind::Bool).boolValue(); }
std::string VariableRef::GetString(StateMachine& machine) const {
    return Converted(*this, machine, VariableKind::String).stringValue();
}
engine::Object* VariableRef::GetObject(StateMachine& machine) const {
    return Converted(*this, machine, VariableKind::Object).objectValue();
}
engine::GameObject* VariableRef::GetGameObject(StateMachine& machine) const {
    return Converted(*this, machine, VariableKind::GameObject).gameObjectValue();
}

std::string VariableRef::Text(StateMachine& machine) const {
    if (IsBound()) {
        const Variable* v = Find(machine);
        return v ? v->ToText() : std::string();
    }
    // Constants of other kinds, an absent one included, must stop here, or KindOf's String
    // fallback would pass them to SetValue.
    if (!value.IsBool() && !value.IsString() && !value.IsNumber() && !value.IsObject()) return {};
    Variable scratch("constant", KindOf(value));
    scratch.SetValue(value);
    return scratch.ToText();
}

}  // namespace fsm
