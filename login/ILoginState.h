#pragma once

#include "login/LoginBehavior.h"

namespace Project {

// The state the login flow is in, for the parts of the login screen that only show in one
// state (the developer console). The login component implements it.
class ILoginState {
public:
    virtual ~ILoginState() = default;
    [[nodiscard]] virtual LoginBehavior::State currentState() const = 0;
};

}  // namespace Project
