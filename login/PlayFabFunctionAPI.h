#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/OrderedMap.h"
#include "platform/core/Value.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/backend/PlayFabAuthenticationContext.h"
#include "platform/sdk/backend/PlayFabError.h"

namespace Project {

// Cloud-function calls to the title's function host: a JSON POST with one idempotency key,
// up to MaxRetries attempts of RequestTimeout seconds each with waits of 0, 2, 6 and 14 s
// between them; a 500 stops at once. The reply envelope becomes the function-execution result
// or a backend error record (defaults 400, "BadRequest", 1123). Exactly one callback runs, on
// the main thread and never during the call; an exception a callback throws is logged.
// The function key is percent-encoded into the address, which is never logged; every address
// follows net::EndpointPolicy.
class PlayFabFunctionAPI {
public:
    static constexpr int MaxRetries = 5;
    static constexpr int RequestTimeout = 10;

    using ResultCallback = std::function<void(const playfab::ExecuteFunctionResult&)>;
    using ErrorCallback = std::function<void(const playfab::PlayFabError&)>;
    using Headers = engine::OrderedMap<std::string, std::string>;

    // Calls as `authenticationContext` when given, else as the signed-in player. Throws
    // playfab::PlayFabException ("Must be logged in to call this method") without a signed-in
    // entity; nothing is sent then and no callback runs. Goes to the local API server when one
    // is set (playfab::PlayFabSettings::LocalApiServer), else to the function host of
    // PlayFabManager's EnvironmentConfiguration.
    static void ExecuteFunction(const playfab::ExecuteFunctionRequest& request, ResultCallback onResult, ErrorCallback onError,
                                engine::Value customData = {}, Headers extraHeaders = {},
                                std::optional<playfab::PlayFabAuthenticationContext> authenticationContext = std::nullopt);

    // "{functionUrl}/api/Direct/ExecuteFunction?code={key, percent-encoded}".
    [[nodiscard]] static std::string FunctionHostUrl(std::string_view functionUrl, std::string_view functionKey);
    // "LocalDirect/ExecuteFunction" resolved against the local API server's address.
    [[nodiscard]] static std::string LocalServerUrl(std::string_view localApiServer);

    // The record of a reply or error text: the envelope's members where readable, else the
    // defaults and the whole text as the message.
    [[nodiscard]] static playfab::PlayFabError GeneratePlayFabError(std::string_view apiEndpoint, std::string_view text,
                                                                    engine::Value customData);
};

}  // namespace Project
