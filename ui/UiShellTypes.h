#pragma once

namespace Project {

// Registers the UI shell's components (and the UI layer's) in the built-in type registry
// (idempotent). Call it before loading templates that name them.
void RegisterUiShellTypes();

}  // namespace Project
