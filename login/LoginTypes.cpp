#include "login/LoginTypes.h"

#include "login/Environment.h"
#include "login/LoginBehavior.h"
#include "platform/core/TypeRegistry.h"

namespace Project {

void RegisterLoginTypes() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<Environment>();
    registry.Register<LoginBehavior>();
}

}  // namespace Project
