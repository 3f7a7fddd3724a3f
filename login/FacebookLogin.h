#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "login/PlatformLogin.h"
#include "platform/core/Task.h"

namespace Project {

// Sign-in and linking with a Facebook account: the social SDK's access token goes to the
// backend, and after a success it is kept in the protected credential storage under
// "FACEBOOK_ID". A sign-in waits for the SDK start-up component and reports 1143 "Facebook
// SDK initialization failed" (even after Dispose) when it did not start, 1 and the SDK's
// error text when its sign-in failed. A link starts the SDK itself; a failed start or
// sign-in reports a record with error code 1.
class FacebookLogin : public PlatformLogin {
public:
    static constexpr std::string_view FACEBOOK_ID = "FACEBOOK_ID";
    static constexpr int kSocialInitFailed = 1143;

    std::shared_ptr<FacebookLogin> Initialize() { return std::static_pointer_cast<FacebookLogin>(shared_from_this()); }
    void Login(LoginSucceeded onSuccess, LoginFailed onFailed, bool createAccount) override;

protected:
    void LinkAccount(bool forceLink, LinkSucceeded onSuccess, LinkFailed onFailed) override;

private:
    static engine::Task<void> LoginRoutine(std::weak_ptr<PlatformLogin> self, LoginFailed onFailedGiven, bool createAccount);
    static void SignInToBackend(const std::weak_ptr<PlatformLogin>& self, bool createAccount);
};

}  // namespace Project
