/*
 * Translates error codes to and from their names by walking one constant table, so that both
 * directions agree.
 */
#include "platform/sdk/backend/PlayFabErrorCode.h"

#include <utility>

namespace playfab {
namespace {

// Kept by hand beside the enum: a member added there without a row here still compiles, but has no
// name and cannot be found by one. Each name and each code occurs once, so the order of the rows
// does not matter. The texts are literals, so the views handed out stay valid.
constexpr std::pair<std::string_view, PlayFabErrorCode> kNames[] = {
    {"Success", PlayFabErrorCode::Success},
    {"Unknown", PlayFabErrorCode::Unknown},
    {"ConnectionError", PlayFabErrorCode::ConnectionError},
    {"JsonParseError", PlayFabErrorCode::JsonParseError},
    {"InvalidParams", PlayFabErrorCode::InvalidParams},
    {"AccountNotFound", PlayFabErrorCode::AccountNotFound},
    {"AccountBanned", PlayFabErrorCode::AccountBanned},
    {"InvalidTitleId", PlayFabErrorCode::InvalidTitleId},
    {"LinkedAccountAlreadyClaimed", PlayFabErrorCode::LinkedAccountAlreadyClaimed},
    {"InvalidSessionTicket", PlayFabErrorCode::InvalidSessionTicket},
    {"NotAuthenticated", PlayFabErrorCode::NotAuthenticated},
    {"NotAuthorized", PlayFabErrorCode::NotAuthorized},
    {"InvalidSecretKey", PlayFabErrorCode::InvalidSecretKey},
    {"ServiceUnavailable", PlayFabErrorCode::ServiceUnavailable},
    {"InvalidEntityToken", PlayFabErrorCode::InvalidEntityToken},
    {"CloudScriptNotFound", PlayFabErrorCode::CloudScriptNotFound},
    {"CloudScriptFunctionError", PlayFabErrorCode::CloudScriptFunctionError},
};

}  // namespace

std::optional<PlayFabErrorCode> ErrorCodeFromName(std::string_view name) noexcept {
    for (const auto& [text, code] : kNames)
        if (text == name) return code;
    return std::nullopt;
}

// A number such as 1003 gives an empty view, so a caller that prints the name needs the number to
// fall back on.
std::string_view ErrorCodeName(PlayFabErrorCode code) noexcept {
    for (const auto& [text, known] : kNames)
        if (known == code) return text;
    return {};
}

}  // namespace playfab
