#pragma once

namespace Project {

// Registers the outside services' components in the built-in type registry (idempotent):
// scenes and templates create them by name, and the publisher's callback messages reach the
// facade through its registered method.
void RegisterServiceTypes();

}  // namespace Project
