#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "login/PlatformLogin.h"

namespace Project {

// Sign-in and linking with a Google games-platform account: the platform's server auth code
// goes to the backend, and after a success it is kept in the protected credential storage
// under "GOOGLE_ID". The games platform is configured and activated on every operation.
// A refused platform authentication reports code 1 and "Error" to Login, a record with
// error code 1 to a link.
class GoogleLogin : public PlatformLogin {
public:
    static constexpr std::string_view GOOGLE_ID = "GOOGLE_ID";

    std::shared_ptr<GoogleLogin> Initialize() { return std::static_pointer_cast<GoogleLogin>(shared_from_this()); }
    void Login(LoginSucceeded onSuccess, LoginFailed onFailed, bool createAccount) override;

protected:
    void LinkAccount(bool forceLink, LinkSucceeded onSuccess, LinkFailed onFailed) override;

private:
    // Configures the games platform and hands over a server auth code, or none when the
    // local user's authentication failed.
    static void PrepareServerAuthCode(std::function<void(std::optional<std::string> code)> next);
};

}  // namespace Project
