#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/OrderedMap.h"
#include "platform/core/Value.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/backend/PlayFabError.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "platform/sdk/json/JsonSerializer.h"

namespace playfab {

// One call of the SDK: a JSON POST of the request to the backend's base address followed by
// the call's route, read back through the SDK's serializer. Answers arrive on the main thread
// through exactly one of the callbacks, never during the call itself; an exception a callback
// throws is logged. Nothing of a call (headers, body, address query) is ever logged.
class PlayFabHttp {
public:
    enum class AuthType { None, SessionTicket, SecretKey };
    using Headers = engine::OrderedMap<std::string, std::string>;
    using ErrorCallback = std::function<void(const PlayFabError&)>;

    // Throws PlayFabException (NotLoggedIn) for a session-ticket call without a signed-in player.
    template <class TRequest, class TResult>
    static void MakeApiCall(std::string_view apiEndpoint, const TRequest& request, AuthType auth,
                            std::function<void(const TResult&)> onSuccess, ErrorCallback onError, engine::Value customData = {},
                            Headers extraHeaders = {}) {
        const std::string body = typedjson::JsonSerializer::Serialize(request, PlayFabSettings::serializer());
        Post(std::string(apiEndpoint), body, auth, std::move(extraHeaders), customData,
             [onSuccess = std::move(onSuccess), customData](const std::string& dataJson) {
                 TResult result = typedjson::JsonSerializer::Deserialize<TResult>(dataJson, PlayFabSettings::serializer());
                 if constexpr (requires { result.CustomData; }) result.CustomData = customData;
                 return [onSuccess, result = std::move(result)] {
                     if (onSuccess) onSuccess(result);
                 };
             },
             std::move(onError));
    }

    // Reads a call's "data" member (JSON text) and gives back the step that delivers it;
    // throws typedjson::JsonException when the data does not read.
    using DataReader = std::function<std::function<void()>(const std::string& dataJson)>;
    static void Post(std::string apiEndpoint, const std::string& body, AuthType auth, Headers extraHeaders, engine::Value customData,
                     DataReader readData, ErrorCallback onError);
};

}  // namespace playfab
