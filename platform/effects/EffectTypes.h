#pragma once

namespace fx {

// Registers every effect type in the built-in type registry (idempotent). Call it before
// loading templates that name them, and before registering game types that derive from
// them (tracks, clip assets, behaviours): a static library may leave out self-registering
// files that nothing else references.
void RegisterEffectTypes();

}  // namespace fx
