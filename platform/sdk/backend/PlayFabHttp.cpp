/*
 * Sends one JSON POST and brings its outcome to one callback. Post checks the sign-in, the address
 * and the headers first: a missing session ticket throws, while the other refusals go through
 * Fail, which queues the error for the main thread. When an answer arrives, SuccessData separates
 * an envelope with code 200 from the rest, the reader passed in turns its data into a delivery
 * step, and Deliver runs that step or the error callback.
 */
#include "platform/sdk/backend/PlayFabHttp.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/backend/BackendWire.h"
#include "platform/sdk/backend/PlayFabException.h"

namespace playfab {
namespace {

// Keeps an exception from a caller's callback out of the queue or web request that is running it.
// The error callback is not tried afterwards, so a success callback that throws does not cause a
// second report.
void Deliver(const std::string& apiEndpoint, const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        engine::Debug::LogError("[PlayFab] A callback of " + apiEndpoint + " failed: " + engine::ExceptionMessage(std::current_exception()));
    }
}

// Queues the error although it is already known, so that the callback does not run inside the
// caller's own call. The queued step owns its data, since Post has returned by the time it runs.
void Fail(const std::string& apiEndpoint, PlayFabHttp::ErrorCallback onError, PlayFabError error) {
    engine::MainThreadQueue::Post([apiEndpoint, onError = std::move(onError), error = std::move(error)] {
        Deliver(apiEndpoint, [&] {
            if (onError) onError(error);
        });
    });
}

// Logs why an answer that arrived is refused. The reader's messages name a place in the text,
// never its content (a sign-in answer holds the session ticket).
void LogUnreadable(const std::string& apiEndpoint, const std::string& why) {
    engine::Debug::LogWarning("[PlayFab] The answer of " + apiEndpoint + " is not readable: " + why);
}

// The envelope's "data" as JSON text when "code" is 200; none otherwise.
std::optional<std::string> SuccessData(const std::string& apiEndpoint, const std::string& text) {
    try {
        const auto envelope = typedjson::JsonSerializer::Deserialize<HttpResponseObject>(text, PlayFabSettings::serializer());
        // A well-formed refusal gives none without a log line, unlike a text that cannot be read.
        // Post passes both to FromReplyText, which takes from the text what it can.
        if (envelope.code != 200) return std::nullopt;
        // Goes back to text because this code does not know the result type; the reader made in
        // MakeApiCall does.
        return typedjson::JsonSerializer::Serialize(envelope.data, PlayFabSettings::serializer());
    } catch (const std::exception& e) {
        LogUnreadable(apiEndpoint, e.what());
        return std::nullopt;
    }
}

}  // namespace

void PlayFabHttp::Post(std::string apiEndpoint, const std::string& body, AuthType auth, Headers extraHeaders, engine::Value customData,
                       DataReader readData, ErrorCallback onError) {
    const auto& settings = PlayFabSettings::staticSettings();
    const auto& player = PlayFabSettings::staticPlayer();
    if (auth == AuthType::SessionTicket && !player.IsClientLoggedIn())
        throw PlayFabException(PlayFabExceptionCode::NotLoggedIn, PlayFabException::kNotLoggedInMessage);

    std::string base = settings.BackendUrl;
    if (base.empty()) return Fail(apiEndpoint, std::move(onError), PlayFabError::Transport(apiEndpoint, "The backend address is not set", customData));
    std::string refused;
    // Checked at each call, since the settings can change in between, and before the session
    // ticket is put into a header.
    if (!net::EndpointPolicy::IsAllowed(base, &refused))
        return Fail(apiEndpoint, std::move(onError), PlayFabError::Transport(apiEndpoint, refused, customData));
    while (!base.empty() && base.back() == '/') base.pop_back();

    // Trailing slashes are already cut from the base, so a base ending in two slashes and one
    // ending in none lead to the same address.
    net::WebRequest request = net::WebRequest::Post(base + apiEndpoint, std::vector<std::uint8_t>(body.begin(), body.end()));
    Headers headers;
    headers.set(std::string(wire::kContentTypeHeader), std::string(wire::kJsonContentType));
    headers.set(std::string(wire::kSdkHeader), std::string(PlayFabSettings::SdkVersionString));
    if (!settings.TitleId.empty()) headers.set(std::string(wire::kTitleIdHeader), settings.TitleId);
    if (auth == AuthType::SessionTicket) headers.set(std::string(wire::kSessionTicketHeader), player.ClientSessionTicket);
    // The order decides who wins: a call's own headers replace those set above, even the session
    // ticket, while the global ones only fill names that are still free.
    for (const auto& [name, value] : extraHeaders) headers.set(name, value);
    for (const auto& [name, value] : settings.GlobalHeaderInjection) headers.try_add(name, value);
    // The secret key is not added by this method but has to come with the extra or global headers,
    // so this check must follow both merges.
    if (auth == AuthType::SecretKey && !headers.contains(std::string(wire::kSecretKeyHeader)))
        return Fail(apiEndpoint, std::move(onError), PlayFabError::Transport(apiEndpoint, "The developer secret key is not set", customData));
    for (const auto& [name, value] : headers) {
        try {
            request.SetRequestHeader(name, value);
        } catch (const std::invalid_argument&) {
            // Names the header but not its value, which may be a session ticket or a key.
            return Fail(apiEndpoint, std::move(onError), PlayFabError::Transport(apiEndpoint, "The header '" + name + "' cannot be sent", customData));
        }
    }
    request.SetTimeout(settings.RequestTimeoutSeconds);
    request.Send([apiEndpoint, customData, readData = std::move(readData), onError = std::move(onError)](const net::WebResponse& response) {
        const std::string text = response.downloadHandler.text();
        // A protocol error that brings text counts as answered, because the backend's description
        // of the refusal may be in it and FromReplyText can read it. Without text, only the
        // transfer's own message is left to report.
        const bool answered = response.result == net::WebRequestResult::Success ||
                              (response.result == net::WebRequestResult::ProtocolError && !text.empty());
        if (!answered) {
            // The transfer's own message: no part of what arrived (a cut-off answer) is logged.
            engine::Debug::LogWarning("[PlayFab] The request to " + apiEndpoint + " got no whole answer: " + response.error);
            Deliver(apiEndpoint, [&] {
                if (onError) onError(PlayFabError::Transport(apiEndpoint, response.error, customData));
            });
            return;
        }
        std::function<void()> deliver;
        if (const auto data = SuccessData(apiEndpoint, text)) {
            try {
                // Reading is kept apart from delivering so that this catch covers the reading
                // alone. If the success callback ran in here, its exception would be taken for an
                // unreadable answer and onError would be called as well.
                deliver = readData(*data);
            } catch (const std::exception& e) {
                LogUnreadable(apiEndpoint, e.what());
                Deliver(apiEndpoint, [&] {
                    if (onError) onError(PlayFabError::Transport(apiEndpoint, "The answer of " + apiEndpoint + " is not readable: " + e.what(), customData));
                });
                return;
            }
            Deliver(apiEndpoint, deliver);
            return;
        }
        Deliver(apiEndpoint, [&] {
            if (onError) onError(PlayFabError::FromReplyText(apiEndpoint, text, customData));
        });
    });
}

}  // namespace playfab
