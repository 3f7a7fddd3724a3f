#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/lifecycle/Driver.h"
#include "login/LoginBehavior.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// How this build runs: the meta layer from the hot-update module or the built-in code, the
// backend endpoint (only Local changes anything: the local settings file) and the backend
// environment signed in to.
class Environment : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "Project.Environment";

    Morvant::LifeCycle::Driver::RunMode mode = Morvant::LifeCycle::Driver::RunMode::BuiltIn;
    LoginBehavior::Endpoint endpoint = LoginBehavior::Endpoint::Dev;
    LoginBehavior::Environment env = LoginBehavior::Environment::Dev;

    // In the hot-update run mode, loads the (verified) module unless one is loaded already.
    void Launch(std::span<const std::uint8_t> hotfix);

    static void Reflect(engine::TypeBuilder<Environment>& type);
};

}  // namespace Project
