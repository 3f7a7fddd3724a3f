#pragma once

#include <stdexcept>
#include <string>

namespace ecs {

// Misuse of the ECS: a missing component read, a duplicate add, a dead entity, a wrong shared type.
class EcsError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

[[noreturn]] void ThrowEcsError(const std::string& message);

}  // namespace ecs
