#pragma once

#include <cstdint>
#include <string>

#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"

namespace engine {
class GameObject;
class Object;
}  // namespace engine

namespace fsm {

class StateMachine;
class Variable;

// An action's setting that is bound to a variable of its machine by name, or holds a
// constant ("fsm.VariableRef"): {"name": "speed"} or {"value": 2.5}. It is also the variable
// holder of actions that pass values on: its raw value and its text form.
struct VariableRef {
    std::string name;
    engine::Value value;

    [[nodiscard]] bool IsBound() const noexcept { return !name.empty(); }
    // The bound variable; null for a constant or a missing variable.
    [[nodiscard]] Variable* Find(StateMachine& machine) const;
    // The bound variable's value (absent when the machine has no variable of that name), or
    // the constant: the raw value.
    [[nodiscard]] engine::Value Get(StateMachine& machine) const;
    // Writes the bound variable (see Variable::SetValue); false for a constant or a missing
    // variable.
    bool Set(StateMachine& machine, const engine::Value& v) const;

    // The value converted to a kind. Throws engine::TypeMismatchError when it cannot be
    // converted (numbers convert between float and int only when whole; absent gives the
    // kind's default).
    [[nodiscard]] float GetFloat(StateMachine& machine) const;
    [[nodiscard]] int32_t GetInt(StateMachine& machine) const;
    [[nodiscard]] bool GetBool(StateMachine& machine) const;
    [[nodiscard]] std::string GetString(StateMachine& machine) const;
    // An engine object (a component counts as its object for GetGameObject); null when absent
    // or destroyed.
    [[nodiscard]] engine::Object* GetObject(StateMachine& machine) const;
    [[nodiscard]] engine::GameObject* GetGameObject(StateMachine& machine) const;
    // The text form: the bound variable's (Variable::ToText), or the constant's in the same
    // form.
    [[nodiscard]] std::string Text(StateMachine& machine) const;

    static void Reflect(engine::TypeBuilder<VariableRef>& b) {
        b.Name("fsm.VariableRef");
        b.Field("name", &VariableRef::name);
        b.Field("value", &VariableRef::value);
    }
};

}  // namespace fsm
