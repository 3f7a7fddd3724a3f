#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/TypeBuilder.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/backend/PlayFabHttp.h"

namespace playfab {

// The title's administrative settings. They never live in the repository: they come from the
// environment (BG_ADMIN_TITLE_ID, BG_ADMIN_SECRET_KEY) or from a settings file private to the
// user, and the key is never shown or logged.
struct PlayFabAdminSettings {
    std::string TitleId;
    std::string DeveloperSecretKey;

    // From the environment; none unless both values are set.
    [[nodiscard]] static std::optional<PlayFabAdminSettings> FromEnvironment();
    // From {"TitleId": ..., "DeveloperSecretKey": ...}; none (logged) for a missing or unreadable
    // file, or one that other users may read.
    [[nodiscard]] static std::optional<PlayFabAdminSettings> FromFile(const std::filesystem::path& path);
};

// The operator's side of the backend, present only in builds made with it (the BG_ADMIN_API
// option); PlayFabSettings::AdminApiPresent tells. Its sign-in makes the title itself the
// signed-in entity, which the function transport requires of every call.
class PlayFabAdminAPI {
public:
    static constexpr std::string_view kTypeFullName = "PlayFab.PlayFabAdminAPI";

    [[nodiscard]] static PlayFabAdminSettings& settings();
    // Points the administrative settings at another title.
    static void ResetSettings(std::string titleId, std::string developerSecretKey);

    // The administrative sign-in; throws PlayFabException (DeveloperKeyNotSet) without a key.
    static void GetEntityToken(std::function<void(const EntityTokenResponse&)> onSuccess, PlayFabHttp::ErrorCallback onError,
                               engine::Value customData = {});

    static void Reflect(engine::TypeBuilder<PlayFabAdminAPI>& b) { b.Name(std::string(kTypeFullName)); }
};

// Registers the administrative interface's type, so that its presence can be looked up.
void RegisterAdminApi();

}  // namespace playfab
