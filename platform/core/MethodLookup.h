#pragma once

#include <string_view>

#include "platform/core/TypeInfo.h"

namespace engine {

class Object;

// The instance method of that name on the object's registered type or one of its bases, and
// in `self` the object as the type that declares it; null when none declares it.
const MethodInfo* FindInstanceMethod(Object& object, std::string_view name, void*& self);

}  // namespace engine
