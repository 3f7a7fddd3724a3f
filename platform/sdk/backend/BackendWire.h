#pragma once

#include <string_view>

// The wire between the SDK and the backend: routes, headers and envelope keys, written once
// for the client, the function transport and the local server. BackendWire.md describes it.
namespace playfab::wire {

// Sign-in, linking and player events, below the backend's base address.
inline constexpr std::string_view kLoginWithCustomID = "/Client/LoginWithCustomID";
inline constexpr std::string_view kLoginWithGoogleAccount = "/Client/LoginWithGoogleAccount";
inline constexpr std::string_view kLoginWithFacebook = "/Client/LoginWithFacebook";
inline constexpr std::string_view kLinkGoogleAccount = "/Client/LinkGoogleAccount";
inline constexpr std::string_view kLinkFacebookAccount = "/Client/LinkFacebookAccount";
inline constexpr std::string_view kWritePlayerEvent = "/Client/WritePlayerEvent";
// The administrative sign-in of the title (secret key header).
inline constexpr std::string_view kGetEntityToken = "/Authentication/GetEntityToken";

// The function host: "{functionUrl}/api/Direct/ExecuteFunction?code={functionKey}", or on a
// local server "{LocalApiServer}LocalDirect/ExecuteFunction" without a key.
inline constexpr std::string_view kExecuteFunctionEndpoint = "/Direct/ExecuteFunction";
inline constexpr std::string_view kExecuteFunctionPath = "/api/Direct/ExecuteFunction";
inline constexpr std::string_view kLocalExecuteFunction = "LocalDirect/ExecuteFunction";
inline constexpr std::string_view kLocalExecuteFunctionPath = "/api/LocalDirect/ExecuteFunction";
// The environment service.
inline constexpr std::string_view kGetEnvironmentPath = "/api/GetEnvironment";

inline constexpr std::string_view kContentTypeHeader = "Content-Type";
inline constexpr std::string_view kJsonContentType = "application/json";
inline constexpr std::string_view kSdkHeader = "X-PlayFabSDK";
inline constexpr std::string_view kTitleIdHeader = "X-TitleId";
inline constexpr std::string_view kSessionTicketHeader = "X-Authorization";
inline constexpr std::string_view kSecretKeyHeader = "X-SecretKey";
inline constexpr std::string_view kEntityTokenHeader = "X-EntityToken";
inline constexpr std::string_view kAuthenticationContextHeader = "X-AuthenticationContext";
inline constexpr std::string_view kReportErrorAsSuccessHeader = "X-ReportErrorAsSuccess";
inline constexpr std::string_view kIdempotencyKeyHeader = "Idempotency-Key";
inline constexpr std::string_view kFunctionsKeyHeader = "x-functions-key";

// The envelope of every answer.
inline constexpr std::string_view kCode = "code";
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kData = "data";
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kErrorCode = "errorCode";
inline constexpr std::string_view kErrorMessage = "errorMessage";
inline constexpr std::string_view kErrorDetails = "errorDetails";
inline constexpr std::string_view kRetryAfterSeconds = "retryAfterSeconds";

}  // namespace playfab::wire
