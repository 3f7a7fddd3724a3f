#include "platform/ecs/EcsError.h"

namespace ecs {

void ThrowEcsError(const std::string& message) {
    throw EcsError(message);
}

}  // namespace ecs
