#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "login/ILogin.h"

namespace Project {

// Sign-in and linking with a Google games-platform account: the platform's server auth code
// goes to the backend, and after a success it is kept in the protected credential storage
// under "GOOGLE_ID". The games platform is configured and activated on every operation.
class GoogleLogin : public ILogin, public std::enable_shared_from_this<GoogleLogin> {
public:
    static constexpr std::string_view GOOGLE_ID = "GOOGLE_ID";

    std::shared_ptr<GoogleLogin> Initialize() { return shared_from_this(); }

    // A refused platform authentication reports code 1 and "Error".
    void Login(LoginSucceeded onSuccess, LoginFailed onFailed, bool createAccount) override;
    // A refused platform authentication reports a record with error code 1 (Unknown).
    void Link(LinkSucceeded onSuccess, LinkFailed onFailed) override;
    void ForceLink(LinkSucceeded onSuccess, LinkFailed onFailed);
    void Update() override {}
    // A sign-in in progress reports nothing afterwards; a link still reports.
    std::shared_ptr<ILogin> Dispose() override;

private:
    // Configures the games platform and hands over a server auth code, or none when the
    // local user's authentication failed.
    static void PrepareServerAuthCode(std::function<void(std::optional<std::string> code)> next);
    static void LinkAccount(bool forceLink, LinkSucceeded onSuccess, LinkFailed onFailed);

    LoginSucceeded onSuccess_;
    LoginFailed onFailed_;
};

}  // namespace Project
