#pragma once

namespace Tools {

// Registers the developer tools' components in the built-in type registry (idempotent).
void RegisterToolTypes();

}  // namespace Tools
