#pragma once

namespace anim {

// Registers every animation type in the built-in type registry (idempotent). Call it before
// loading templates that name them.
void RegisterAnimationTypes();

}  // namespace anim
