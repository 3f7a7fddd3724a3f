#pragma once

namespace anim {

// Registers every animation type in the built-in type registry (idempotent). Call it before
// loading templates that name them: a static library may leave out self-registering files
// that nothing else references.
void RegisterAnimationTypes();

}  // namespace anim
