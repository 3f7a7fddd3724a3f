/*
 * Posts a cloud-function call and turns its outcome into a result or an error record.
 * ExecuteFunction gathers address, payload, headers and callbacks in one CallRecord, checks the
 * address and hands the record to PostRetry, which sends until it has a reply or gives up.
 * OnResponse decodes a reply, while OnError takes plain error text, partly by way of OnRefused,
 * which also logs it. The record is shared by pointer, so it can outlive ExecuteFunction, and the
 * callbacks are reached through Guarded.
 */
#include "login/PlayFabFunctionAPI.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "login/PlayFabManager.h"
#include "login/http/RequestHeaders.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/Guid.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Task.h"
#include "platform/core/Utf8.h"
#include "platform/core/Wait.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/backend/BackendWire.h"
#include "platform/sdk/backend/PlayFabException.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "platform/sdk/json/JsonSerializer.h"

namespace Project {
namespace {

using playfab::PlayFabSettings;

// One call, from ExecuteFunction to its single callback.
struct CallRecord {
    std::string functionName;
    std::string apiEndpoint;  // empty for the local server
    std::string fullUrl;
    std::string payload;
    net::HeaderList headers;
    engine::Value customData;
    PlayFabFunctionAPI::ResultCallback onResult;
    PlayFabFunctionAPI::ErrorCallback onError;
    // The envelope's data as JSON after a success, or the text given to OnError; an error envelope
    // that OnResponse decodes leaves it untouched.
    std::string replyJson;
};

std::string Prefix(const std::string& functionName) { return "[TransferServer] '" + functionName + "' "; }

// Runs a caller's callback; what it throws is logged and goes no further.
template <class F>
void Guarded(const CallRecord& call, F&& callback) {
    // Catching here keeps the callback count at one: if an exception from onResult reached the
    // handler in OnResponse, that handler would report through onError as well.
    try {
        callback();
    } catch (...) {
        engine::Debug::LogError(Prefix(call.functionName) + "(a callback failed: " + engine::ExceptionMessage(std::current_exception()) + ")");
    }
}

void OnError(CallRecord& call, const std::string& text) {
    call.replyJson = text;
    if (!call.onError) return;
    const playfab::PlayFabError error = PlayFabFunctionAPI::GeneratePlayFabError(call.apiEndpoint, text, call.customData);
    Guarded(call, [&] { call.onError(error); });
}

// An answer the client refuses: the reason reaches the log as well as the error callback.
void OnRefused(CallRecord& call, const std::string& text) {
    engine::Debug::LogWarning(text);
    OnError(call, text);
}

void OnResponse(CallRecord& call, const std::string& text) {
    const auto& serializer = PlayFabSettings::serializer();
    try {
        const auto envelope = typedjson::JsonSerializer::Deserialize<playfab::HttpResponseObject>(text, serializer);
        if (envelope.code == 200) {
            // Only the data of a 200 envelope is read as a function result, so it is turned back
            // into JSON text and decoded a second time as that type.
            call.replyJson = typedjson::JsonSerializer::Serialize(envelope.data, serializer);
            auto result = typedjson::JsonSerializer::Deserialize<playfab::ExecuteFunctionResult>(call.replyJson, serializer);
            result.CustomData = call.customData;
            if (call.onResult) Guarded(call, [&] { call.onResult(result); });
            return;
        }
        if (!call.onError) return;
        const playfab::PlayFabError error = PlayFabFunctionAPI::GeneratePlayFabError(call.apiEndpoint, text, call.customData);
        Guarded(call, [&] { call.onError(error); });
    } catch (const std::exception& e) {
        OnRefused(call, Prefix(call.functionName) + "(Unhandled error in: " + e.what() + ")");
    }
}

bool IsValidUtf8(const std::vector<std::uint8_t>& bytes) {
    return engine::utf8::IsValid(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The attempts of one call; nobody waits for it.
engine::Task<void> PostRetry(std::shared_ptr<CallRecord> call) {
    // The record comes as a shared_ptr by value, so the coroutine frame keeps it alive across each
    // co_await. No caller awaits the task to handle an exception, hence the handler around the
    // whole body.
    try {
        int n = 0;
        std::string errors;
        std::optional<std::string> reply;
        // Made once, before the loop, so every attempt carries the same key and the backend can
        // recognise a repeat; a new key per attempt would make a retry look like a separate call.
        const std::string idempotencyKey = engine::Guid::NewGuid();
        net::HeaderList headers{{std::string(playfab::wire::kContentTypeHeader), std::string(playfab::wire::kJsonContentType)},
                                {std::string(playfab::wire::kIdempotencyKeyHeader), idempotencyKey}};
        headers.insert(headers.end(), call->headers.begin(), call->headers.end());

        while (n < PlayFabFunctionAPI::MaxRetries) {
            if (n >= 1) {
                // 2^n - 2 gives 0, 2, 6 and 14 for n = 1 to 4, so the first retry follows at once
                // and five attempts wait 22 seconds in total.
                const double wait = std::max(std::pow(2.0, n) - 2.0, 0.0);
                if (wait > 0) {
                    engine::WaitForSecondsRealtime backOff(wait);
                    co_await backOff;
                }
            }
            engine::SwitchToMainThread onMainThread;
            co_await onMainThread;

            net::WebRequest request = net::WebRequest::Post(call->fullUrl, std::vector<std::uint8_t>(call->payload.begin(), call->payload.end()));
            request.SetTimeout(PlayFabFunctionAPI::RequestTimeout);
            Http::ApplyRequestHeaders(request, headers);
            engine::Task<net::WebResponse> sending = request.SendWebRequest();
            const net::WebResponse response = co_await sending;

            if (response.result != net::WebRequestResult::Success) {
                // A 500 ends the loop with no reply, so OnError gets what earlier attempts left in
                // the errors text, which is empty if this was the first.
                if (response.responseCode == 500) {
                    engine::Debug::LogError(Prefix(call->functionName) + "(停止重試，後端遭遇不可預期的錯誤(500)，請查詢後端錯誤日誌，排除原因)");
                    break;
                }
                // Counted before it is written, so the numbering starts at 1: failures "a" and "b"
                // give "[1]a" and "[2]b", each followed by a newline and a tab. Failures with a
                // status other than 500 are retried alike.
                ++n;
                errors += "[" + std::to_string(n) + "]" + response.error + "\n\t";
                continue;
            }
            // A 202 means accepted but not finished, so it uses up an attempt and backs off like a
            // failure, but adds nothing to the errors text.
            if (response.responseCode == 202) {
                ++n;
                continue;
            }
            if (!IsValidUtf8(response.downloadHandler.data)) {
                OnRefused(*call, Prefix(call->functionName) + "(Encoding UTF8 error: the reply is not UTF-8)");
                co_return;
            }
            reply = response.downloadHandler.text();
            break;
        }
        // An optional tells an empty body from no reply at all: the empty body still goes to
        // OnResponse.
        if (reply) OnResponse(*call, *reply);
        else OnError(*call, errors);
    } catch (...) {
        OnError(*call, Prefix(call->functionName) + "(Unhandled error in: " + engine::ExceptionMessage(std::current_exception()) + ")");
    }
}

// "https://host/a/" + "b" -> "https://host/a/b"; "https://host/a" + "b" -> "https://host/b".
std::string ResolveRelative(std::string_view base, std::string_view relative) {
    std::string address(base.substr(0, base.find_first_of("?#")));
    const auto scheme = address.find("://");
    const auto pathStart = scheme == std::string::npos ? std::string::npos : address.find('/', scheme + 3);
    if (pathStart == std::string::npos) return address + "/" + std::string(relative);
    return address.substr(0, address.rfind('/') + 1) + std::string(relative);
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte from 0x80 up would be negative as a signed char, which
    // isalnum does not accept and which would index outside kHex. "a+é" in UTF-8 becomes
    // "a%2B%C3%A9".
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace

std::string PlayFabFunctionAPI::FunctionHostUrl(std::string_view functionUrl, std::string_view functionKey) {
    // The relative part "Direct/..." resolves below "{functionUrl}/api/", kept as it is (a
    // functionUrl ending in "/" gives "//api").
    std::string relative = std::string(playfab::wire::kExecuteFunctionEndpoint) + "?code=" + PercentEncode(functionKey);
    // The address built below already has "/api/" in front, so leading slashes here would double
    // its last one. The appended "?code=" guarantees a character for the search to stop at.
    relative.erase(0, relative.find_first_not_of('/'));
    return std::string(functionUrl) + "/api/" + relative;
}

std::string PlayFabFunctionAPI::LocalServerUrl(std::string_view localApiServer) {
    return ResolveRelative(localApiServer, playfab::wire::kLocalExecuteFunction);
}

playfab::PlayFabError PlayFabFunctionAPI::GeneratePlayFabError(std::string_view apiEndpoint, std::string_view text, engine::Value customData) {
    return playfab::PlayFabError::FromReplyText(apiEndpoint, text, std::move(customData));
}

void PlayFabFunctionAPI::ExecuteFunction(const playfab::ExecuteFunctionRequest& request, ResultCallback onResult, ErrorCallback onError,
                                         engine::Value customData, Headers extraHeaders,
                                         std::optional<playfab::PlayFabAuthenticationContext> authenticationContext) {
    const playfab::PlayFabAuthenticationContext context = authenticationContext ? *authenticationContext : PlayFabSettings::staticPlayer();
    if (!context.IsEntityLoggedIn())
        throw playfab::PlayFabException(playfab::PlayFabExceptionCode::NotLoggedIn, playfab::PlayFabException::kNotLoggedInMessage);
    const auto& settings = PlayFabSettings::staticSettings();
    const auto& serializer = PlayFabSettings::serializer();

    auto call = std::make_shared<CallRecord>();
    call->functionName = request.FunctionName;
    call->customData = std::move(customData);
    call->onResult = std::move(onResult);
    call->onError = std::move(onError);
    if (const std::string local = PlayFabSettings::LocalApiServer(); !local.empty()) {
        call->fullUrl = LocalServerUrl(local);
    } else {
        const auto& environment = PlayFabManager::Instance()->EnvironmentConfiguration();
        call->fullUrl = FunctionHostUrl(environment.functionUrl, environment.functionKey);
        call->apiEndpoint = std::string(playfab::wire::kExecuteFunctionEndpoint);
    }
    // Serialized now, so later changes to the request do not reach the retries.
    call->payload = typedjson::JsonSerializer::Serialize(request, serializer);

    Headers headers = std::move(extraHeaders);
    // try_add keeps a header the caller passed, so extraHeaders win over the global ones; the set
    // calls after it replace both for the names the client itself decides.
    for (const auto& [name, value] : settings.GlobalHeaderInjection) headers.try_add(name, value);
    headers.set(std::string(playfab::wire::kReportErrorAsSuccessHeader), "true");
    headers.set(std::string(playfab::wire::kSdkHeader), std::string(PlayFabSettings::SdkVersionString));
    headers.set(std::string(playfab::wire::kTitleIdHeader), settings.TitleId);
    headers.set(std::string(playfab::wire::kAuthenticationContextHeader), typedjson::JsonSerializer::Serialize(context, serializer));
    for (const auto& [name, value] : headers) call->headers.emplace_back(name, value);

    // The session ticket and entity token travel in the headers: https only (or loopback http
    // in a development build).
    std::string refused;
    if (!net::EndpointPolicy::IsAllowed(call->fullUrl, &refused)) {
        engine::Debug::LogError(Prefix(call->functionName) + "(" + refused + ")");
        // Posted, not called directly, so onError does not run inside ExecuteFunction; the
        // lambda's copy of the pointer keeps the record until the queue reaches it.
        engine::MainThreadQueue::Post([call, refused] { OnError(*call, Prefix(call->functionName) + "(" + refused + ")"); });
        return;
    }
    PostRetry(call);
}

}  // namespace Project
