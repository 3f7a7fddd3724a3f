#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace playfab {

// The backend's error codes. A code the table does not name may still arrive (a record keeps
// any number); only 1001, 1002, 1012 and 1123 carry meaning for the callers, the rest is ours.
enum class PlayFabErrorCode : std::int32_t {
    Success = 0,
    Unknown = 1,
    ConnectionError = 2,
    JsonParseError = 3,
    InvalidParams = 1000,
    AccountNotFound = 1001,
    AccountBanned = 1002,
    InvalidTitleId = 1004,
    LinkedAccountAlreadyClaimed = 1012,
    InvalidSessionTicket = 1071,
    NotAuthenticated = 1074,
    NotAuthorized = 1089,
    InvalidSecretKey = 1092,
    ServiceUnavailable = 1123,
    InvalidEntityToken = 1335,
    CloudScriptNotFound = 1276,
    CloudScriptFunctionError = 1277,
};

// The member of that exact name (case-sensitive); none for a name the table lacks.
[[nodiscard]] std::optional<PlayFabErrorCode> ErrorCodeFromName(std::string_view name) noexcept;
// The member's name; "" for a number the table lacks.
[[nodiscard]] std::string_view ErrorCodeName(PlayFabErrorCode code) noexcept;

}  // namespace playfab
