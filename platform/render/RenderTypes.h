#pragma once

namespace render {

// Registers every render type in the built-in type registry (idempotent). Call it before
// loading templates that name them: a static library may leave out self-registering files
// that nothing else references.
void RegisterRenderTypes();

}  // namespace render
