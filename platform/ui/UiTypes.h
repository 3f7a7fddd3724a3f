#pragma once

namespace ui {

// Registers every UI type (and the render types they use) in the built-in type registry and
// puts the immediate-mode GUI pass into the frame loop (idempotent). Call it before loading
// templates that name them: a static library may leave out self-registering files that
// nothing else references.
void RegisterUiTypes();

}  // namespace ui
