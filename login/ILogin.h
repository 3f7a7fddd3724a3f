#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/backend/PlayFabError.h"

namespace Project {

// One platform credential: signs the player in with it, or links it to the signed-in account.
class ILogin {
public:
    using LoginSucceeded = std::function<void(const playfab::LoginResult& result)>;
    using LoginFailed = std::function<void(int code, const std::string& message)>;
    using LinkSucceeded = std::function<void()>;
    using LinkFailed = std::function<void(const playfab::PlayFabError& error)>;

    virtual ~ILogin() = default;
    // createAccount asks the backend for a new account when the credential has none.
    virtual void Login(LoginSucceeded onSuccess, LoginFailed onFailed, bool createAccount) = 0;
    virtual void Link(LinkSucceeded onSuccess, LinkFailed onFailed) = 0;
    // Once a rendered frame while the login component holds this sign-in.
    virtual void Update() = 0;
    // Drops the stored callbacks; holders assign the answer (none): login = login->Dispose().
    virtual std::shared_ptr<ILogin> Dispose() = 0;
};

}  // namespace Project
