/*
 * Hands TweenAnimation to the built-in type registry, the one type registered here.
 */
#include "platform/tween/TweenTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenAnimation.h"

namespace tween {

void RegisterTweenTypes() { engine::TypeRegistry::BuiltIn().Register<TweenAnimation>(); }

}  // namespace tween
