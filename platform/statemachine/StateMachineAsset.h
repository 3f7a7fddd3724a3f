#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"
#include "platform/statemachine/Action.h"

namespace fsm {

// A variable a machine declares: its name, kind (a VariableKind's name: "Float", "Int", "Bool",
// "String", "Vector2", "Vector3", "Color", "Rect", "Quaternion", "GameObject", "Object",
// "Material", "Texture", "Array", "Enum") and initial value (the kind's default when absent);
// for an array the kind of its elements, for objects the registered type they must have
// and for an enum the enumeration's name.
struct VariableDefinition {
    std::string name;
    std::string kind = "Float";
    engine::Value value;
    std::string elementKind = "Float";
    std::string objectType;

    static void Reflect(engine::TypeBuilder<VariableDefinition>& b);
};

// On `event`, go to the state named `to`.
struct TransitionDefinition {
    std::string event;
    std::string to;

    static void Reflect(engine::TypeBuilder<TransitionDefinition>& b);
};

// A state: its actions, in order (each names its type under "class"), and its transitions.
struct StateDefinition {
    std::string name;
    std::vector<std::shared_ptr<Action>> actions;
    std::vector<TransitionDefinition> transitions;

    [[nodiscard]] const TransitionDefinition* FindTransition(std::string_view event) const;
    static void Reflect(engine::TypeBuilder<StateDefinition>& b);
};

// The graph of a state machine ("fsm.StateMachineAsset"), shared by the machines that run it:
// its states, the global transitions that leave any state, and the state it starts in (the
// first state when empty). In a template:
//   {"name": "HUD", "startState": "Idle",
//    "states": [{"name": "Idle", "actions": [{"class": "Project.SomeAction", "speed": 2}],
//                "transitions": [{"event": "FINISHED", "to": "Run"}]}, ...],
//    "globalTransitions": [{"event": "battle_end", "to": "End"}]}
// The actions here are prototypes: machines copy them.
struct StateMachineAsset {
    std::string name;
    std::string startState;
    std::vector<StateDefinition> states;
    std::vector<TransitionDefinition> globalTransitions;

    [[nodiscard]] const StateDefinition* FindState(std::string_view state) const;
    [[nodiscard]] const StateDefinition* StartState() const;
    // Throws std::invalid_argument naming the first problem: a state without a name or named
    // twice, an unknown start or target state, a transition without an event, an empty action.
    void Validate() const;

    static void Reflect(engine::TypeBuilder<StateMachineAsset>& b);
};

}  // namespace fsm
