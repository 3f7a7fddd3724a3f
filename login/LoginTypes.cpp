/*
 * Enters the backend SDK's models and four login components, then has the account-link actions and
 * the login console register through their own functions. A component added to the login code
 * needs its own Register line here to be entered with them.
 */
#include "login/LoginTypes.h"

#include "login/AccountLinkActions.h"
#include "login/Environment.h"
#include "login/LoginBehavior.h"
#include "login/LoginConsole.h"
#include "login/PlayFabController.h"
#include "login/PlayFabManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/backend/BackendModels.h"

namespace Project {

void RegisterLoginTypes() {
    playfab::RegisterModelTypes();  // the backend calls read and write the SDK's models
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<Environment>();
    registry.Register<LoginBehavior>();
    registry.Register<PlayFabManager>();
    registry.Register<PlayFabController>();
    RegisterAccountLinkActions();
    RegisterLoginConsole();
}

}  // namespace Project
