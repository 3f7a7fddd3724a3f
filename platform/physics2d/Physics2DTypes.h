#pragma once

namespace physics2d {

// Registers the scene components of the 2D physics in the built-in type registry (idempotent).
// Call it before loading templates that name them.
void RegisterPhysics2DTypes();

}  // namespace physics2d
