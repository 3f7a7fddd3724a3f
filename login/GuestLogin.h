#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "login/ILogin.h"

namespace Project {

// The guest sign-in: a custom id made for this installation, kept in the protected credential
// storage under "GUEST_ID" (an id left in the plain preferences by earlier versions is moved
// there). It never links.
class GuestLogin : public ILogin, public std::enable_shared_from_this<GuestLogin> {
public:
    static constexpr std::string_view GUEST_ID = "GUEST_ID";

    std::shared_ptr<GuestLogin> Initialize() { return shared_from_this(); }

    void Login(LoginSucceeded onSuccess, LoginFailed onFailed, bool createAccount) override;
    void Link(LinkSucceeded, LinkFailed) override {}
    void Update() override {}
    std::shared_ptr<ILogin> Dispose() override;

    // The stored guest id; else the one of the plain preferences, moved to the protected
    // storage; else a new random GUID, stored. The same id is stored again every time.
    [[nodiscard]] static std::string GuestCustomId();
    // The device's Android id through Java interop; none (with an error line) on failure.
    [[nodiscard]] static std::optional<std::string> GetAndroidId();
    static void LoginWithCustomID(bool createAccount, const std::string& customId, LoginSucceeded onSuccess, LoginFailed onFailed);
    [[nodiscard]] static std::optional<std::string> GetOrSetIdInKeychain() { return std::nullopt; }
    [[nodiscard]] static std::optional<std::string> GetIOSIdentifierForVendor() { return std::nullopt; }

private:
    LoginSucceeded onSuccess_;
    LoginFailed onFailed_;
};

}  // namespace Project
