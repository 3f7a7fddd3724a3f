#pragma once

namespace input {

// Registers the touch camera components in the built-in type registry (the camera's too).
void RegisterInputTypes();

}  // namespace input
