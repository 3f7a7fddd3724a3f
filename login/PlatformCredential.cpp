/*
 * Writes a credential through the current credential storage, logging just its name when that
 * fails, and wraps a message in a backend error record with the code Unknown for failures that
 * have no backend answer.
 */
#include "login/PlatformCredential.h"

#include "platform/core/Debug.h"
#include "platform/sdk/credentials/CredentialStorage.h"

namespace Project {

void PlatformCredential::Store(std::string_view name, const std::string& value) {
    if (!credentials::CredentialStorage::Current()->Set(std::string(name), value))
        engine::Debug::LogError("The credential " + std::string(name) + " could not be kept in the protected storage");
}

playfab::PlayFabError PlatformCredential::PlatformFailure(std::string message) {
    playfab::PlayFabError error;
    error.Error = playfab::PlayFabErrorCode::Unknown;
    error.ErrorMessage = std::move(message);
    return error;
}

}  // namespace Project
