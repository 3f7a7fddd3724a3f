#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/OrderedMap.h"
#include "platform/core/Value.h"
#include "platform/sdk/backend/PlayFabErrorCode.h"

namespace playfab {

// The backend SDK's error record. Transport failures (no answer, an answer that is not the
// backend's envelope) carry the defaults: HTTP code 400, status "BadRequest", error code 1123.
struct PlayFabError {
    std::string ApiEndpoint;
    std::int32_t HttpCode = 400;
    std::string HttpStatus = "BadRequest";
    PlayFabErrorCode Error = PlayFabErrorCode::ServiceUnavailable;
    std::string ErrorMessage;
    std::optional<engine::OrderedMap<std::string, std::vector<std::string>>> ErrorDetails;
    engine::Value CustomData;
    std::optional<std::uint32_t> RetryAfterSeconds;

    // The record of a reply text (the backend's envelope, see BackendWire.md): "code", "status",
    // "errorCode", "errorMessage", "errorDetails" and "retryAfterSeconds" where present and
    // readable, the defaults and the whole text as the message otherwise.
    [[nodiscard]] static PlayFabError FromReplyText(std::string_view apiEndpoint, std::string_view text,
                                                    engine::Value customData = {});
    // A failure before or without an answer, with the defaults and this message.
    [[nodiscard]] static PlayFabError Transport(std::string_view apiEndpoint, std::string message, engine::Value customData = {});

    // "{endpoint}: {message}" and the details, one per line.
    [[nodiscard]] std::string GenerateErrorReport() const;
};

}  // namespace playfab
