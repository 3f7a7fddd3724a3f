#pragma once

namespace tween {

// Registers the tweening library's components in the built-in type registry (idempotent).
void RegisterTweenTypes();

}  // namespace tween
