#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/OptionalFieldCodec.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"

namespace playfab {

// Records of the backend SDK's calls, with the field names of the wire (BackendWire.md).
// Results carry the caller's custom data, which never goes on the wire.

struct EntityKey {
    std::string Id;
    std::string Type;
    static void Reflect(engine::TypeBuilder<EntityKey>& b);
};

struct EntityTokenResponse {
    std::optional<EntityKey> Entity;
    std::string EntityToken;
    std::string TokenExpiration;
    static void Reflect(engine::TypeBuilder<EntityTokenResponse>& b);
};

struct LoginWithCustomIDRequest {
    std::string TitleId;
    std::string CustomId;
    std::optional<bool> CreateAccount;
    static void Reflect(engine::TypeBuilder<LoginWithCustomIDRequest>& b);
};

struct LoginWithGoogleAccountRequest {
    std::string TitleId;
    std::string ServerAuthCode;
    std::optional<bool> CreateAccount;
    static void Reflect(engine::TypeBuilder<LoginWithGoogleAccountRequest>& b);
};

struct LoginWithFacebookRequest {
    std::string TitleId;
    std::string AccessToken;
    std::optional<bool> CreateAccount;
    static void Reflect(engine::TypeBuilder<LoginWithFacebookRequest>& b);
};

struct LoginResult {
    std::string PlayFabId;
    std::string SessionTicket;
    bool NewlyCreated = false;
    std::optional<EntityTokenResponse> EntityToken;
    std::string LastLoginTime;
    engine::Value CustomData;
    static void Reflect(engine::TypeBuilder<LoginResult>& b);
};

struct LinkGoogleAccountRequest {
    std::string ServerAuthCode;
    std::optional<bool> ForceLink;
    static void Reflect(engine::TypeBuilder<LinkGoogleAccountRequest>& b);
};

struct LinkFacebookAccountRequest {
    std::string AccessToken;
    std::optional<bool> ForceLink;
    static void Reflect(engine::TypeBuilder<LinkFacebookAccountRequest>& b);
};

// The answer of both link calls (it holds nothing).
struct LinkAccountResult {
    engine::Value CustomData;
    static void Reflect(engine::TypeBuilder<LinkAccountResult>& b);
};

struct WriteClientPlayerEventRequest {
    std::string EventName;
    engine::OrderedMap<std::string, std::string> Body;
    static void Reflect(engine::TypeBuilder<WriteClientPlayerEventRequest>& b);
};

struct WriteEventResponse {
    std::string EventId;
    engine::Value CustomData;
    static void Reflect(engine::TypeBuilder<WriteEventResponse>& b);
};

// The administrative sign-in of the title itself, with its secret key in a header.
struct GetEntityTokenRequest {
    std::optional<EntityKey> Entity;
    static void Reflect(engine::TypeBuilder<GetEntityTokenRequest>& b);
};

struct FunctionExecutionError {
    std::string Error;
    std::string Message;
    std::string StackTrace;
    static void Reflect(engine::TypeBuilder<FunctionExecutionError>& b);
};

struct ExecuteFunctionRequest {
    std::string FunctionName;
    engine::Value FunctionParameter;
    std::optional<bool> GeneratePlayStreamEvent;
    std::optional<engine::OrderedMap<std::string, std::string>> CustomTags;
    std::optional<EntityKey> Entity;
    static void Reflect(engine::TypeBuilder<ExecuteFunctionRequest>& b);
};

struct ExecuteFunctionResult {
    std::optional<FunctionExecutionError> Error;
    std::int32_t ExecutionTimeMilliseconds = 0;
    std::string FunctionName;
    engine::Value FunctionResult;
    std::optional<bool> FunctionResultTooLarge;
    engine::Value CustomData;
    static void Reflect(engine::TypeBuilder<ExecuteFunctionResult>& b);
};

// The envelope of every backend answer: {"code", "status", "data"} (errors add their own keys,
// see PlayFabError::FromReplyText).
struct HttpResponseObject {
    std::int32_t code = 0;
    std::string status;
    engine::Value data;
    static void Reflect(engine::TypeBuilder<HttpResponseObject>& b);
};

// Registers the nested record types and the JSON object's stock formatter with the JSON
// package; a program registers them at its start, before the SDK's first call.
void RegisterModelTypes();

}  // namespace playfab
