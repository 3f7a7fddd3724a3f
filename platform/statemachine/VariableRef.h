#pragma once

#include <string>

#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"

namespace fsm {

class StateMachine;

// An action's setting that is bound to a variable of its machine by name, or holds a
// constant ("fsm.VariableRef"): {"name": "speed"} or {"value": 2.5}.
struct VariableRef {
    std::string name;
    engine::Value value;

    [[nodiscard]] bool IsBound() const noexcept { return !name.empty(); }
    // The bound variable's value (absent when the machine has no variable of that name), or
    // the constant.
    [[nodiscard]] engine::Value Get(StateMachine& machine) const;
    // Writes the bound variable (see Variable::SetValue); false for a constant or a missing
    // variable.
    bool Set(StateMachine& machine, const engine::Value& v) const;

    static void Reflect(engine::TypeBuilder<VariableRef>& b) {
        b.Name("fsm.VariableRef");
        b.Field("name", &VariableRef::name);
        b.Field("value", &VariableRef::value);
    }
};

}  // namespace fsm
