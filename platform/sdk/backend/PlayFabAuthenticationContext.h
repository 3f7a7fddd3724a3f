#pragma once

#include <string>

#include "platform/core/TypeBuilder.h"

namespace playfab {

// Who the SDK's calls are made as: the signed-in player's session ticket and id, and the
// entity token that the function host and the administrative calls take.
struct PlayFabAuthenticationContext {
    std::string ClientSessionTicket;
    std::string PlayFabId;
    std::string EntityToken;
    std::string EntityId;
    std::string EntityType;

    [[nodiscard]] bool IsClientLoggedIn() const noexcept { return !ClientSessionTicket.empty(); }
    [[nodiscard]] bool IsEntityLoggedIn() const noexcept { return !EntityToken.empty(); }
    void ForgetAllCredentials() { *this = PlayFabAuthenticationContext{}; }

    static void Reflect(engine::TypeBuilder<PlayFabAuthenticationContext>& b);
};

}  // namespace playfab
