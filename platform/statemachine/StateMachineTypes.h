#pragma once

namespace fsm {

// Registers the state-machine runtime's types in the built-in type registry (idempotent).
// Call it before loading templates that name them, and before registering game actions that
// derive from fsm::Action.
void RegisterStateMachineTypes();

}  // namespace fsm
