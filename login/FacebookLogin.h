#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "login/ILogin.h"
#include "platform/core/Task.h"

namespace Project {

// Sign-in and linking with a Facebook account: the social SDK's access token goes to the
// backend, and after a success it is kept in the protected credential storage under
// "FACEBOOK_ID". A sign-in waits for the SDK start-up component; a link starts the SDK itself.
class FacebookLogin : public ILogin, public std::enable_shared_from_this<FacebookLogin> {
public:
    static constexpr std::string_view FACEBOOK_ID = "FACEBOOK_ID";
    static constexpr int kSocialInitFailed = 1143;

    std::shared_ptr<FacebookLogin> Initialize() { return shared_from_this(); }

    // 1143 "Facebook SDK initialization failed" when the SDK did not start; 1 and the SDK's
    // error text when its sign-in failed; else the backend's code and message.
    void Login(LoginSucceeded onSuccess, LoginFailed onFailed, bool createAccount) override;
    // A failed SDK start or sign-in reports a record with error code 1 (Unknown).
    void Link(LinkSucceeded onSuccess, LinkFailed onFailed) override;
    void ForceLink(LinkSucceeded onSuccess, LinkFailed onFailed);
    void Update() override {}
    // A sign-in in progress reports nothing afterwards (but a failed SDK start); a link still reports.
    std::shared_ptr<ILogin> Dispose() override;

private:
    static engine::Task<void> LoginRoutine(std::weak_ptr<FacebookLogin> self, LoginFailed onFailedGiven, bool createAccount);
    static void SignInToBackend(const std::weak_ptr<FacebookLogin>& self, bool createAccount);
    static void LinkAccount(bool forceLink, LinkSucceeded onSuccess, LinkFailed onFailed);

    LoginSucceeded onSuccess_;
    LoginFailed onFailed_;
};

}  // namespace Project
