/*
 * Holds the SDK's settings and signed-in player as function-local statics, made on first use and
 * shared by the whole process.
 */
#include "platform/sdk/backend/PlayFabSettings.h"

#include "platform/core/TypeRegistry.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/LocalSettingsFile.h"

namespace playfab {

PlayFabApiSettings& PlayFabSettings::staticSettings() {
    static PlayFabApiSettings settings;
    return settings;
}

PlayFabAuthenticationContext& PlayFabSettings::staticPlayer() {
    static PlayFabAuthenticationContext player;
    return player;
}

typedjson::JsonFormatterResolver& PlayFabSettings::serializer() { return typedjson::JsonFormatterResolver::Default(); }

std::string PlayFabSettings::LocalApiServer() {
    if (!staticSettings().LocalApiServer.empty()) return staticSettings().LocalApiServer;
    return LocalSettingsFile::Read().value_or(std::string());
}

bool PlayFabSettings::AdminApiPresent() {
    return engine::TypeRegistry::BuiltIn().Find("PlayFab.PlayFabAdminAPI") != nullptr;
}

// Assigns into the existing objects, so references taken earlier stay valid and show the defaults.
// The id held outside the player is cleared as well, or it would outlast the player.
void PlayFabSettings::Reset() {
    staticSettings() = PlayFabApiSettings{};
    staticPlayer().ForgetAllCredentials();
    sdk::BackendPlayerId::Set({});
}

}  // namespace playfab
