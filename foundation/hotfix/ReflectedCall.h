#pragma once

#include <span>

#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"

namespace Project {

// Calls a registered method by reflection: class-wide when `instance` is absent, else on the
// instance (a shared object or an engine object of the method's type or a type derived from
// it). Throws std::invalid_argument for an instance method without instance and
// engine::TypeMismatchError for an instance of another type.
struct ReflectedCall {
    static engine::Value Invoke(const engine::TypeInfo& type, const engine::MethodInfo& method,
                                const engine::Value& instance, std::span<const engine::Value> arguments);
};

}  // namespace Project
