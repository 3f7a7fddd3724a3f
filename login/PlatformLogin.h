#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "login/ILogin.h"
#include "platform/sdk/backend/PlayFabError.h"

namespace Project {

// What the Google and Facebook sign-ins share: the callbacks of the running sign-in (cleared
// by Dispose, after which a late answer reports nothing), linking with or without force, and
// the protected storage of the platform credential.
class PlatformLogin : public ILogin, public std::enable_shared_from_this<PlatformLogin> {
public:
    void Link(LinkSucceeded onSuccess, LinkFailed onFailed) override { LinkAccount(false, std::move(onSuccess), std::move(onFailed)); }
    void ForceLink(LinkSucceeded onSuccess, LinkFailed onFailed) { LinkAccount(true, std::move(onSuccess), std::move(onFailed)); }
    void Update() override {}
    std::shared_ptr<ILogin> Dispose() override;

protected:
    // A link holds its own callbacks: it still reports after Dispose.
    virtual void LinkAccount(bool forceLink, LinkSucceeded onSuccess, LinkFailed onFailed) = 0;

    // Keeps a platform credential in the protected credential storage (never the plain
    // preferences); a failure is logged without the value.
    static void StoreCredential(std::string_view name, const std::string& value);
    // The record a link reports when the platform itself failed: error code 1 (Unknown).
    [[nodiscard]] static playfab::PlayFabError PlatformFailure(std::string message);

    // Runs the kept callbacks of the sign-in, when the object still lives and holds them.
    static void Succeeded(const std::weak_ptr<PlatformLogin>& self, const playfab::LoginResult& result);
    static void Failed(const std::weak_ptr<PlatformLogin>& self, int code, const std::string& message);

    LoginSucceeded onSuccess_;
    LoginFailed onFailed_;
};

}  // namespace Project
