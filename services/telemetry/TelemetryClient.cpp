/*
 * Turns telemetry records into payloads and posts them one at a time to the ingestion endpoint.
 * The client keeps a key and a context of user, session and device data; SendTelemetry joins these
 * to the record's envelope and either sends the bytes or queues them behind the request on its
 * way. Finished runs when a request completes and starts the next in order. The sending_ flag ties
 * the three together: it must be cleared on each path that leaves no request running, or the queue
 * would stall.
 */
#include "services/telemetry/TelemetryClient.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Guid.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Screen.h"
#include "platform/core/SystemInfo.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/net/WebRequest.h"
#include "services/telemetry/ClientInfo.h"
#include "services/telemetry/TelemetryEnvelopes.h"

namespace Project {

namespace {

// Shared by all clients, and made on first use so that the setters work before a client exists.
struct Settings {
    std::string ingestionBase;
    std::string defaultKey;
};

Settings& TheSettings() {
    static Settings settings;
    return settings;
}

// Strips white space at both ends: " ab c\n" gives "ab c", and a text of nothing but white space
// gives an empty one.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\v\f");
    return text.substr(first, last - first + 1);
}

}  // namespace

// The client has to be owned by a shared_ptr: Send takes a weak pointer to it, and without an
// owner the completion would never reach Finished.
std::shared_ptr<ITelemetryClient> TelemetryClient::Default() {
    static const std::shared_ptr<ITelemetryClient> client = std::make_shared<TelemetryClient>();
    return client;
}

void TelemetryClient::SetIngestionBase(std::string baseAddress) { TheSettings().ingestionBase = std::move(baseAddress); }

// Put together again for each send, so a changed base address applies from the next request on.
std::string TelemetryClient::TelemetryEndpoint() { return TheSettings().ingestionBase + std::string(kTrackPath); }

void TelemetryClient::SetDefaultInstrumentationKey(std::string key) { TheSettings().defaultKey = std::move(key); }

// Copies the default key as it stands now; a later change of the default does not reach this
// client.
TelemetryClient::TelemetryClient() : instrumentationKey_(TheSettings().defaultKey) {}

void TelemetryClient::InitializeContext() {
    if (initialized_) return;
    // Passing the client its own key trims it, which the constructor does not do. An empty key
    // only logs an error, and the set-up goes on.
    SetInstrumentationKey(instrumentationKey_);
    // Starts from a blank context, so user, session or device values set before this call are
    // dropped.
    context_ = EngineApplicationInsights::Context();
    CreateUserSession("", "");
    GetDeviceInfo();
    initialized_ = true;
    engine::Debug::Log("Telemetry client sessionId: " + context_.Session.Id.value_or("") + " user: " + context_.User.Id.value_or("") +
                       " device: " + context_.Device.Id.value_or(""));
}

void TelemetryClient::SetInstrumentationKey(const std::string& instrumentationKey) {
    // The key held so far stays in place.
    if (instrumentationKey.empty()) {
        engine::Debug::LogError("Application Insights Instrumentation Key is required.");
        return;
    }
    instrumentationKey_ = Trim(instrumentationKey);
}

// Resets the auth and character ids too, so those of an earlier user do not carry over into the
// new session.
void TelemetryClient::CreateUserSession(const std::string& userId, const std::string& sessionId) {
    SetUserId(userId);
    SetUserAuthId("");
    SetCharacterId("");
    SetSessionId(sessionId);
}

void TelemetryClient::SetUserId(const std::string& userId) {
    // The persisted anonymous id always wins; the argument only stands until it is read.
    if (!userId.empty()) context_.User.Id = userId;
    const std::string key(kPLAYER_ID);
    if (engine::PlayerPrefs::HasKey(key)) {
        const std::string stored = engine::PlayerPrefs::GetString(key, "Anon");
        engine::Debug::Log("Welcome back player: " + stored);
        context_.User.Id = stored;
    } else {
        // No id is stored yet: a new one is made and stored, and later calls find it under the
        // same key.
        context_.User.Id = engine::Guid::NewGuid();
        engine::PlayerPrefs::SetString(key, *context_.User.Id);
    }
}

void TelemetryClient::SetUserAuthId(const std::string& userAuthId) { context_.User.AuthId = userAuthId.empty() ? "Not auth" : userAuthId; }

// Held outside the context, because it travels as a property of each record and not as a context
// tag.
void TelemetryClient::SetCharacterId(const std::string& characterId) { characterId_ = characterId.empty() ? "Not logged in" : characterId; }

void TelemetryClient::SetSessionId(const std::string& sessionId) { context_.Session.Id = sessionId.empty() ? "Not auth" : sessionId; }

// Takes a snapshot: a later change of network, language or screen size shows up only after another
// call. The resolution is written as width, comma, height, such as "1080,1920".
void TelemetryClient::GetDeviceInfo() {
    using engine::SystemInfo;
    auto& device = context_.Device;
    device.Id = SystemInfo::deviceUniqueIdentifier();
    device.Model = SystemInfo::deviceModel();
    device.OemName = EngineApplicationInsights::ClientInfo::GetDeviceManufacturer();
    device.OperatingSystem = SystemInfo::Name(SystemInfo::operatingSystemFamily());
    device.Type = SystemInfo::Name(SystemInfo::deviceType());
    auto& properties = context_.Properties;
    properties.set("NetworkType", engine::Application::ReachabilityName(engine::Application::internetReachability()));
    properties.set("ScreenResolution", std::to_string(engine::Screen::width()) + "," + std::to_string(engine::Screen::height()));
    properties.set("Language", SystemInfo::Name(SystemInfo::systemLanguage()));
    properties.set("Platform", engine::Application::PlatformName(engine::Application::platform()));
    properties.set("OS", SystemInfo::operatingSystem());
    properties.set("OSVersion", EngineApplicationInsights::ClientInfo::GetOSVersion());
    properties.set("DeviceVersion", EngineApplicationInsights::ClientInfo::GetDeviceVersion());
    properties.set("Graphics", SystemInfo::graphicsDeviceName());
    properties.set("EngineVersion", engine::Application::engineVersion());
    properties.set("Version", engine::Application::version());
}

void TelemetryClient::TrackPageView(EngineApplicationInsights::PageViewTelemetry& telemetry) { SendTelemetry(telemetry); }
void TelemetryClient::TrackEvent(EngineApplicationInsights::EventTelemetry& telemetry) { SendTelemetry(telemetry); }
void TelemetryClient::TrackMetric(EngineApplicationInsights::MetricTelemetry& telemetry) { SendTelemetry(telemetry); }
void TelemetryClient::TrackException(EngineApplicationInsights::ExceptionTelemetry& telemetry) { SendTelemetry(telemetry); }
void TelemetryClient::TrackRequest(EngineApplicationInsights::RequestTelemetry& telemetry) { SendTelemetry(telemetry); }
void TelemetryClient::TrackTrace(EngineApplicationInsights::TraceTelemetry& telemetry) { SendTelemetry(telemetry); }

void TelemetryClient::SendTelemetry(EngineApplicationInsights::BaseTelemetry& telemetry) {
    // Must come before ToEnvelope for the envelope to include it. It is written into the caller's
    // own record and replaces a CharacterId set there.
    telemetry.Properties.set("CharacterId", characterId_);
    const auto& tags = context_.GetTags();
    std::unique_ptr<EngineApplicationInsights::IEnvelope> envelope = telemetry.ToEnvelope();
    std::optional<std::string> payload;
    if (envelope) {
        envelope->SetContext(instrumentationKey_, tags);
        payload = envelope->ToPayload();
    }
    // Covers both a record that gave no envelope and an envelope that gave no payload; the record
    // is dropped.
    if (!payload) {
        engine::Debug::LogError("Failed to generate Telemetry payload to send!");
        return;
    }
    std::vector<std::uint8_t> bytes(payload->begin(), payload->end());
    // With a request on its way the bytes wait at the back of the queue, which keeps records in
    // the order they were tracked.
    if (sending_) queue_.push_back(std::move(bytes));
    else Send(std::move(bytes));
}

// Returns with sending_ true when a request was started, and false when the endpoint was refused
// or an exception was caught; in those two cases the payload is gone.
void TelemetryClient::Send(std::vector<std::uint8_t> payload) {
    sending_ = true;
    const std::string endpoint = TelemetryEndpoint();
    std::string reason;
    if (!net::EndpointPolicy::IsAllowed(endpoint, &reason)) {
        // A request that cannot be made counts as finished (the caller sends the next one).
        engine::Debug::LogWarning("Telemetry endpoint refused: " + reason);
        sending_ = false;
        return;
    }
    // The request's own completion ends the send: unlike a main-thread job, it outlives a run
    // torn down with the request on its way.
    std::weak_ptr<TelemetryClient> self = weak_from_this();
    try {
        request_ = std::make_shared<net::WebRequest>(net::WebRequest::Post(endpoint, std::move(payload)));
        request_->SetRequestHeader("Content-Type", "application/json");
        // The response is not looked at, so a failed request is not repeated and the next payload
        // follows either way. The weak pointer keeps a pending request from prolonging the
        // client's life.
        request_->Send([self](const net::WebResponse&) {
            if (auto client = self.lock()) client->Finished();
        });
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Telemetry request not sent: ") + e.what());
        request_.reset();
        sending_ = false;
    }
}

void TelemetryClient::Finished() {
    sending_ = false;
    request_.reset();
    // Stops once Send has a request running. It goes round again only when a send came to nothing:
    // with three payloads waiting and the endpoint refused, all three are taken and dropped here.
    while (!sending_ && !queue_.empty()) {
        std::vector<std::uint8_t> next = std::move(queue_.front());
        // Removed before Send is called, so a payload that fails is not tried again.
        queue_.pop_front();
        Send(std::move(next));
    }
}

}  // namespace Project
