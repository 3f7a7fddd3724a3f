#pragma once

#include <string>
#include <string_view>

#include "platform/core/OrderedMap.h"
#include "platform/sdk/backend/PlayFabAuthenticationContext.h"
#include "platform/sdk/json/JsonFormatterResolver.h"

namespace playfab {

struct PlayFabApiSettings {
    // The backend title; the environment lookup sets it before every sign-in.
    std::string TitleId;
    // The base address of the sign-in and player-event calls (https; see net::EndpointPolicy).
    std::string BackendUrl;
    // Headers sent with every call that does not set them itself.
    engine::OrderedMap<std::string, std::string> GlobalHeaderInjection;
    // Whole-request limit of the SDK's own calls.
    int RequestTimeoutSeconds = 15;
    // A local API server put in place of the function host; empty for none. When empty, the
    // local settings file of the private data folder is read instead (development builds).
    std::string LocalApiServer;
};

// The SDK's process-wide state. Main thread only.
class PlayFabSettings {
public:
    static constexpr std::string_view SdkVersionString = "EngineSDK-2.112.210816";

    [[nodiscard]] static PlayFabApiSettings& staticSettings();
    // The signed-in player; empty until a sign-in succeeds (its id is also sdk::BackendPlayerId).
    [[nodiscard]] static PlayFabAuthenticationContext& staticPlayer();
    // The JSON serializer the SDK reads and writes through (the JSON package's shared resolver).
    [[nodiscard]] static typedjson::JsonFormatterResolver& serializer();

    // The local API server in effect: the setting, else the local settings file's; "" for none.
    [[nodiscard]] static std::string LocalApiServer();

    // Whether this build holds the administrative interface (a type named
    // "PlayFab.PlayFabAdminAPI" in the built-in type registry, which the operator's tools
    // register at their start).
    [[nodiscard]] static bool AdminApiPresent();

    // Tests: forgets the player and restores every setting.
    static void Reset();
};

}  // namespace playfab
