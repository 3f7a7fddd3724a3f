/*
 * Maps the graph's structs to named fields, finds states and transitions by exact name, and checks
 * a whole graph for mistakes. A kind name is checked as its field is set, but a link between
 * states has to wait for Validate, since a transition may point to a state listed further down.
 * Lookups scan in order and return the first match as a pointer into the asset's own vectors, so
 * the pointer can dangle once those vectors change. Validate uses the same lookup to find
 * duplicate names.
 */
#include "platform/statemachine/StateMachineAsset.h"

#include <stdexcept>

#include "platform/core/Errors.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/Variable.h"
namespace fsm {
namespace {

[[noreturn]] void Invalid(const StateMachineAsset& asset, const std::string& what) {
    throw std::invalid_argument("state machine '" + asset.name + "': " + what);
}

void CheckTransitions(const StateMachineAsset& asset, const std::vector<TransitionDefinition>& transitions,
                      const std::string& where) {
    for (const auto& t : transitions) {
        if (t.event.empty()) Invalid(asset, where + " has a transition without an event");
        // An unnamed state further down would match an empty target here, but Validate then throws
        // when it reaches that state. The global transitions are checked after all the names, so
        // there an empty target finds nothing.
        if (!asset.FindState(t.to)) Invalid(asset, where + ": event '" + t.event + "' goes to no state '" + t.to + "'");
    }
}

}  // namespace

void VariableDefinition::Reflect(engine::TypeBuilder<VariableDefinition>& b) {
    b.Name("fsm.VariableDefinition");
    b.Field("name", &VariableDefinition::name);
    b.Property("kind", engine::codec::Scalar(engine::FieldType::Kind::String),
               [](const VariableDefinition& d) { return engine::Value(d.kind); },
               [](VariableDefinition& d, const engine::Value& v) {
                   std::string kind = engine::codec::ToString(v);
                   // The name is checked before it is stored, so a bad one throws and leaves the
                   // old kind in place.
                   if (!ParseVariableKind(kind)) throw engine::TypeMismatchError("unknown variable kind '" + kind + "'");
                   d.kind = std::move(kind);
               });
    b.Field("value", &VariableDefinition::value);
    b.Property("elementKind", engine::codec::Scalar(engine::FieldType::Kind::String),
               [](const VariableDefinition& d) { return engine::Value(d.elementKind); },
               [](VariableDefinition& d, const engine::Value& v) {
                   std::string kind = engine::codec::ToString(v);
                   const auto parsed = ParseVariableKind(kind);
                   // Array is refused as an element kind because Variable's constructor throws for
                   // an array of arrays.
                   if (!parsed || *parsed == VariableKind::Array)
                       throw engine::TypeMismatchError("unknown array element kind '" + kind + "'");
                   d.elementKind = std::move(kind);
               });
    b.Field("objectType", &VariableDefinition::objectType);
}

void TransitionDefinition::Reflect(engine::TypeBuilder<TransitionDefinition>& b) {
    b.Name("fsm.TransitionDefinition");
    b.Field("event", &TransitionDefinition::event);
    b.Field("to", &TransitionDefinition::to);
}

const TransitionDefinition* StateDefinition::FindTransition(std::string_view event) const {
    for (const auto& t : transitions)
        if (t.event == event) return &t;
    return nullptr;
}

void StateDefinition::Reflect(engine::TypeBuilder<StateDefinition>& b) {
    b.Name("fsm.StateDefinition");
    b.Field("name", &StateDefinition::name);
    b.Field("actions", &StateDefinition::actions);
    b.Field("transitions", &StateDefinition::transitions);
}

const StateDefinition* StateMachineAsset::FindState(std::string_view state) const {
    for (const auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

const StateDefinition* StateMachineAsset::StartState() const {
    // Null comes back for a graph without states, and also for a start name that matches none.
    if (startState.empty()) return states.empty() ? nullptr : &states.front();
    return FindState(startState);
}

void StateMachineAsset::Validate() const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        const StateDefinition& s = states[i];
        if (s.name.empty()) Invalid(*this, "state #" + std::to_string(i) + " has no name");
        // Compares addresses: with states A, B, A the lookup at index 2 returns the state at index
        // 0, so the second A is reported.
        if (FindState(s.name) != &s) Invalid(*this, "state '" + s.name + "' is declared twice");
        for (std::size_t a = 0; a < s.actions.size(); ++a)
            if (!s.actions[a]) Invalid(*this, "state '" + s.name + "' action #" + std::to_string(a) + " is empty");
        CheckTransitions(*this, s.transitions, "state '" + s.name + "'");
    }
    CheckTransitions(*this, globalTransitions, "the global transitions");
    // An empty start name passes because StartState then takes the first state. A graph with no
    // states, no start name and no global transitions passes as well, so StartState can return
    // null even after a successful check.
    if (!startState.empty() && !FindState(startState)) Invalid(*this, "the start state '" + startState + "' does not exist");
}

void StateMachineAsset::Reflect(engine::TypeBuilder<StateMachineAsset>& b) {
    b.Name("fsm.StateMachineAsset");
    b.Field("name", &StateMachineAsset::name);
    b.Field("startState", &StateMachineAsset::startState);
    b.Field("states", &StateMachineAsset::states);
    b.Field("globalTransitions", &StateMachineAsset::globalTransitions);
}

}  // namespace fsm
