#pragma once

namespace Project {

// Registers the login components in the built-in type registry (idempotent).
void RegisterLoginTypes();

}  // namespace Project
