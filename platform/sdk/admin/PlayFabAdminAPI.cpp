/*
 * Reads the administrative title id and key from the environment or a private file, and uses them
 * to sign in as the title. The settings are one shared object, filled from the environment on
 * first use and replaceable through ResetSettings. A successful sign-in writes the entity and its
 * token into the static player before the caller hears of it.
 */
#include "platform/sdk/admin/PlayFabAdminAPI.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/backend/BackendWire.h"
#include "platform/sdk/backend/PlayFabException.h"

namespace playfab {

std::optional<PlayFabAdminSettings> PlayFabAdminSettings::FromEnvironment() {
    const char* title = std::getenv("BG_ADMIN_TITLE_ID");
    const char* key = std::getenv("BG_ADMIN_SECRET_KEY");
    // An empty variable counts as unset.
    if (!title || !*title || !key || !*key) return std::nullopt;
    return PlayFabAdminSettings{title, key};
}

std::optional<PlayFabAdminSettings> PlayFabAdminSettings::FromFile(const std::filesystem::path& path) {
    struct stat info {};
    // A path that cannot be examined gives none without a log entry. stat follows a symbolic link,
    // so the checks below are about its target.
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // The mask 077 covers the group and other bits: mode 0640 leaves 040 and is refused, 0600
    // leaves 0 and passes.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        engine::Debug::LogError("The administrative settings file " + path.string() + " must be private to its user (0600); it is not used");
        return std::nullopt;
    }
    try {
        std::ifstream in(path);
        const auto json = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        PlayFabAdminSettings settings{json.at("TitleId").get<std::string>(), json.at("DeveloperSecretKey").get<std::string>()};
        if (settings.TitleId.empty() || settings.DeveloperSecretKey.empty()) throw std::runtime_error("empty");
        return settings;
    } catch (const std::exception&) {
        // The exception's text is left out because a parser message can quote the file, which
        // holds the key.
        engine::Debug::LogError("The administrative settings file " + path.string() + " is not readable");
        return std::nullopt;
    }
}

PlayFabAdminSettings& PlayFabAdminAPI::settings() {
    // Runs once, so later changes to the environment are not seen.
    static PlayFabAdminSettings settings = PlayFabAdminSettings::FromEnvironment().value_or(PlayFabAdminSettings{});
    return settings;
}

void PlayFabAdminAPI::ResetSettings(std::string titleId, std::string developerSecretKey) {
    settings() = PlayFabAdminSettings{std::move(titleId), std::move(developerSecretKey)};
}

void PlayFabAdminAPI::GetEntityToken(std::function<void(const EntityTokenResponse&)> onSuccess, PlayFabHttp::ErrorCallback onError,
                                     engine::Value customData) {
    const PlayFabAdminSettings& admin = settings();
    // Thrown straight to the caller before any request is made; onError is not called for it.
    if (admin.DeveloperSecretKey.empty())
        throw PlayFabException(PlayFabExceptionCode::DeveloperKeyNotSet, "Must have the developer secret key set to call this method");
    PlayFabHttp::Headers headers;
    headers.set(std::string(wire::kSecretKeyHeader), admin.DeveloperSecretKey);
    if (!admin.TitleId.empty()) headers.set(std::string(wire::kTitleIdHeader), admin.TitleId);
    PlayFabHttp::MakeApiCall<GetEntityTokenRequest, EntityTokenResponse>(
        wire::kGetEntityToken, GetEntityTokenRequest{}, PlayFabHttp::AuthType::SecretKey,
        [onSuccess = std::move(onSuccess)](const EntityTokenResponse& result) {
            auto& player = PlayFabSettings::staticPlayer();
            player.EntityToken = result.EntityToken;
            // A reply without an entity replaces the token only and leaves the stored id and type
            // as they were.
            if (result.Entity) {
                player.EntityId = result.Entity->Id;
                player.EntityType = result.Entity->Type;
            }
            if (onSuccess) onSuccess(result);
        },
        std::move(onError), std::move(customData), std::move(headers));
}

void RegisterAdminApi() { engine::TypeRegistry::BuiltIn().Register<PlayFabAdminAPI>(); }

}  // namespace playfab
