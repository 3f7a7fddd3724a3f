#pragma once

namespace Project {

// Registers the foundation's components in the built-in type registry (idempotent): boot,
// developer console, editor preloads, lifecycle adaptor host, object references, the screen
// and sprite helpers and the atlas relation data. Call it at start-up, before loading scenes
// or templates that name them.
void RegisterFoundationTypes();

}  // namespace Project
