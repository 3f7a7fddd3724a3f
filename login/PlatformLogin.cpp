/*
 * Holds the common part of the platform sign-ins: reporting through the kept callbacks, storing a
 * credential and building an error record. A late answer comes with a weak pointer, and Dispose
 * empties the callbacks it would have run.
 */
#include "login/PlatformLogin.h"

#include "platform/core/Debug.h"
#include "platform/sdk/credentials/CredentialStorage.h"

namespace Project {

std::shared_ptr<ILogin> PlatformLogin::Dispose() {
    onSuccess_ = nullptr;
    onFailed_ = nullptr;
    // The null lets a caller drop its own pointer in the same statement, as in login =
    // login->Dispose().
    return nullptr;
}

void PlatformLogin::StoreCredential(std::string_view name, const std::string& value) {
    if (!credentials::CredentialStorage::Current()->Set(std::string(name), value))
        engine::Debug::LogError("The credential " + std::string(name) + " could not be kept in the protected storage");
}

playfab::PlayFabError PlatformLogin::PlatformFailure(std::string message) {
    playfab::PlayFabError error;
    error.Error = playfab::PlayFabErrorCode::Unknown;
    error.ErrorMessage = std::move(message);
    return error;
}

void PlatformLogin::Succeeded(const std::weak_ptr<PlatformLogin>& self, const playfab::LoginResult& result) {
    if (auto login = self.lock(); login && login->onSuccess_) login->onSuccess_(result);
}

void PlatformLogin::Failed(const std::weak_ptr<PlatformLogin>& self, int code, const std::string& message) {
    if (auto login = self.lock(); login && login->onFailed_) login->onFailed_(code, message);
}

}  // namespace Project
