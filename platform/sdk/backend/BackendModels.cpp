/*
 * Ties the backend records to their names on the wire and teaches the JSON package how to handle
 * them. Each Reflect gives a record its full type name and lists the fields that take part; a
 * member not listed there stays out. JsonObject is handled apart, by a formatter that passes its
 * text through as raw JSON. RegisterModelTypes enters the nested records and that formatter, and
 * has to run before the first record is converted.
 */
#include "platform/sdk/backend/BackendModels.h"

#include "platform/core/TypeRegistry.h"
#include "platform/sdk/backend/JsonObject.h"
#include "platform/sdk/backend/PlayFabAuthenticationContext.h"
#include "platform/sdk/json/JsonSerializer.h"

namespace playfab {

// The quoted names are separate from the C++ members, so renaming a member leaves the wire
// unchanged, while editing a string changes it.
void PlayFabAuthenticationContext::Reflect(engine::TypeBuilder<PlayFabAuthenticationContext>& b) {
    b.Name("PlayFab.PlayFabAuthenticationContext");
    b.Field("ClientSessionTicket", &PlayFabAuthenticationContext::ClientSessionTicket);
    b.Field("PlayFabId", &PlayFabAuthenticationContext::PlayFabId);
    b.Field("EntityToken", &PlayFabAuthenticationContext::EntityToken);
    b.Field("EntityId", &PlayFabAuthenticationContext::EntityId);
    b.Field("EntityType", &PlayFabAuthenticationContext::EntityType);
}

// Used inside other records, as in EntityTokenResponse and ExecuteFunctionRequest, which is why
// RegisterModelTypes lists it.
void EntityKey::Reflect(engine::TypeBuilder<EntityKey>& b) {
    b.Name("PlayFab.AuthenticationModels.EntityKey");
    b.Field("Id", &EntityKey::Id);
    b.Field("Type", &EntityKey::Type);
}

void EntityTokenResponse::Reflect(engine::TypeBuilder<EntityTokenResponse>& b) {
    b.Name("PlayFab.AuthenticationModels.EntityTokenResponse");
    b.Field("Entity", &EntityTokenResponse::Entity);
    b.Field("EntityToken", &EntityTokenResponse::EntityToken);
    b.Field("TokenExpiration", &EntityTokenResponse::TokenExpiration);
}

// CreateAccount is optional and so has three states: unset, false and true. Unset is not the same
// as false.
void LoginWithCustomIDRequest::Reflect(engine::TypeBuilder<LoginWithCustomIDRequest>& b) {
    b.Name("PlayFab.ClientModels.LoginWithCustomIDRequest");
    b.Field("TitleId", &LoginWithCustomIDRequest::TitleId);
    b.Field("CustomId", &LoginWithCustomIDRequest::CustomId);
    b.Field("CreateAccount", &LoginWithCustomIDRequest::CreateAccount);
}

void LoginWithGoogleAccountRequest::Reflect(engine::TypeBuilder<LoginWithGoogleAccountRequest>& b) {
    b.Name("PlayFab.ClientModels.LoginWithGoogleAccountRequest");
    b.Field("TitleId", &LoginWithGoogleAccountRequest::TitleId);
    b.Field("ServerAuthCode", &LoginWithGoogleAccountRequest::ServerAuthCode);
    b.Field("CreateAccount", &LoginWithGoogleAccountRequest::CreateAccount);
}

void LoginWithFacebookRequest::Reflect(engine::TypeBuilder<LoginWithFacebookRequest>& b) {
    b.Name("PlayFab.ClientModels.LoginWithFacebookRequest");
    b.Field("TitleId", &LoginWithFacebookRequest::TitleId);
    b.Field("AccessToken", &LoginWithFacebookRequest::AccessToken);
    b.Field("CreateAccount", &LoginWithFacebookRequest::CreateAccount);
}

// EntityToken is a whole EntityTokenResponse here, so the token text itself lies one level down,
// at EntityToken.EntityToken. CustomData has no Field line, and that omission is what keeps the
// caller's data off the wire; the other results with CustomData do the same.
void LoginResult::Reflect(engine::TypeBuilder<LoginResult>& b) {
    b.Name("PlayFab.ClientModels.LoginResult");
    b.Field("PlayFabId", &LoginResult::PlayFabId);
    b.Field("SessionTicket", &LoginResult::SessionTicket);
    b.Field("NewlyCreated", &LoginResult::NewlyCreated);
    b.Field("EntityToken", &LoginResult::EntityToken);
    b.Field("LastLoginTime", &LoginResult::LastLoginTime);
}

void LinkGoogleAccountRequest::Reflect(engine::TypeBuilder<LinkGoogleAccountRequest>& b) {
    b.Name("PlayFab.ClientModels.LinkGoogleAccountRequest");
    b.Field("ServerAuthCode", &LinkGoogleAccountRequest::ServerAuthCode);
    b.Field("ForceLink", &LinkGoogleAccountRequest::ForceLink);
}

void LinkFacebookAccountRequest::Reflect(engine::TypeBuilder<LinkFacebookAccountRequest>& b) {
    b.Name("PlayFab.ClientModels.LinkFacebookAccountRequest");
    b.Field("AccessToken", &LinkFacebookAccountRequest::AccessToken);
    b.Field("ForceLink", &LinkFacebookAccountRequest::ForceLink);
}

// Only the name is given, so an answer with no content still has a type to be read into.
void LinkAccountResult::Reflect(engine::TypeBuilder<LinkAccountResult>& b) { b.Name("PlayFab.ClientModels.LinkAccountResult"); }

// Body maps text to text, so a number has to be turned into a string first: 5 goes in as "5".
void WriteClientPlayerEventRequest::Reflect(engine::TypeBuilder<WriteClientPlayerEventRequest>& b) {
    b.Name("PlayFab.ClientModels.WriteClientPlayerEventRequest");
    b.Field("EventName", &WriteClientPlayerEventRequest::EventName);
    b.Field("Body", &WriteClientPlayerEventRequest::Body);
}

void WriteEventResponse::Reflect(engine::TypeBuilder<WriteEventResponse>& b) {
    b.Name("PlayFab.ClientModels.WriteEventResponse");
    b.Field("EventId", &WriteEventResponse::EventId);
}

void GetEntityTokenRequest::Reflect(engine::TypeBuilder<GetEntityTokenRequest>& b) {
    b.Name("PlayFab.AuthenticationModels.GetEntityTokenRequest");
    b.Field("Entity", &GetEntityTokenRequest::Entity);
}

void FunctionExecutionError::Reflect(engine::TypeBuilder<FunctionExecutionError>& b) {
    b.Name("PlayFab.CloudScriptModels.FunctionExecutionError");
    b.Field("Error", &FunctionExecutionError::Error);
    b.Field("Message", &FunctionExecutionError::Message);
    b.Field("StackTrace", &FunctionExecutionError::StackTrace);
}

// FunctionParameter is a dynamic Value, so its shape is left to the function being called.
// CustomTags can be unset, which differs from an empty map.
void ExecuteFunctionRequest::Reflect(engine::TypeBuilder<ExecuteFunctionRequest>& b) {
    b.Name("PlayFab.CloudScriptModels.ExecuteFunctionRequest");
    b.Field("FunctionName", &ExecuteFunctionRequest::FunctionName);
    b.Field("FunctionParameter", &ExecuteFunctionRequest::FunctionParameter);
    b.Field("GeneratePlayStreamEvent", &ExecuteFunctionRequest::GeneratePlayStreamEvent);
    b.Field("CustomTags", &ExecuteFunctionRequest::CustomTags);
    b.Field("Entity", &ExecuteFunctionRequest::Entity);
}

// Error is optional, so its presence tells a failed function from one that ran. FunctionResult
// stays dynamic, because its shape depends on the function.
void ExecuteFunctionResult::Reflect(engine::TypeBuilder<ExecuteFunctionResult>& b) {
    b.Name("PlayFab.CloudScriptModels.ExecuteFunctionResult");
    b.Field("Error", &ExecuteFunctionResult::Error);
    b.Field("ExecutionTimeMilliseconds", &ExecuteFunctionResult::ExecutionTimeMilliseconds);
    b.Field("FunctionName", &ExecuteFunctionResult::FunctionName);
    b.Field("FunctionResult", &ExecuteFunctionResult::FunctionResult);
    b.Field("FunctionResultTooLarge", &ExecuteFunctionResult::FunctionResultTooLarge);
}

// These lower-case names must match kCode, kStatus and kData in BackendWire.h, which are written
// separately. Because data is a Value, the envelope can be read before the type of its content is
// chosen.
void HttpResponseObject::Reflect(engine::TypeBuilder<HttpResponseObject>& b) {
    b.Name("PlayFab.Internal.HttpResponseObject");
    b.Field("code", &HttpResponseObject::code);
    b.Field("status", &HttpResponseObject::status);
    b.Field("data", &HttpResponseObject::data);
}

// Parses afresh on each call, so changing the returned table does not change the stored text.
// Valid JSON that is not an object, such as 5, is refused as well.
engine::Value JsonObject::Parse() const {
    engine::Value value = typedjson::JsonSerializer::Deserialize<engine::Value>(json);
    if (!value.IsTable()) throw typedjson::JsonException("The JSON object's text is not an object");
    return value;
}

namespace {

// The stock form of the SDK's JSON object: the object itself on the wire.
class JsonObjectFormatter : public typedjson::JsonFormatter<JsonObject> {
public:
    // The object is read as a Value and then serialized again, so the kept text is equal in
    // content but need not match the incoming text in spacing. The two type arguments are not
    // needed, as this formatter serves a single type.
    JsonObject ParseJson(typedjson::JsonParser& parser, std::type_index, std::type_index) override {
        const engine::Value value = parser.Read<engine::Value>();
        if (!value.IsTable()) throw typedjson::JsonException("JSON: expected an object");
        return JsonObject{typedjson::JsonSerializer::Serialize(value)};
    }
    void WriteJson(typedjson::JsonWriter& writer, const JsonObject& value, const typedjson::JsonFormatterResolver&) override {
        (void)value.Parse();  // only a well-formed object goes out as raw JSON
        // The text goes out exactly as stored: {"a":1} appears as a nested object and not as a
        // quoted string. The check above throws before anything is written.
        writer.WriteRaw(value.json);
    }
};

}  // namespace

void RegisterModelTypes() {
    // The static initializer runs the registration once, even with several threads calling, and
    // later calls do nothing. If it throws, the next call tries again.
    static const bool registered = [] {
        auto& registry = engine::TypeRegistry::BuiltIn();
        registry.Register<EntityKey>();
        registry.Register<EntityTokenResponse>();
        registry.Register<FunctionExecutionError>();
        registry.Register<PlayFabAuthenticationContext>();
        // A formatter registered before (the login flow's) stays.
        auto& resolver = typedjson::JsonFormatterResolver::Default();
        if (!resolver.Find(typeid(JsonObject))) resolver.Register<JsonObject>(std::make_shared<JsonObjectFormatter>());
        return true;
    }();
    (void)registered;
}

}  // namespace playfab
