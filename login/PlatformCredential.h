#pragma once

#include <string>
#include <string_view>

#include "platform/sdk/backend/PlayFabError.h"

namespace Project {

// What the platform sign-ins share.
struct PlatformCredential {
    // Keeps a platform credential in the protected credential storage (never the plain
    // preferences); a failure is logged without the value.
    static void Store(std::string_view name, const std::string& value);
    // The record a link reports when the platform itself failed (no backend answer).
    [[nodiscard]] static playfab::PlayFabError PlatformFailure(std::string message);
};

}  // namespace Project
