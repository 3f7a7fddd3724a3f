#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/telemetry/ITelemetryClient.h"
#include "services/telemetry/TelemetryContext.h"

namespace net {
class WebRequest;
}

namespace Project {

// Sends each record as one JSON envelope in a POST to the ingestion endpoint: one request in
// flight, the others waiting in order; no retry, the answer unread. Main thread only; held by
// a shared pointer (a finished request reaches the client through it).
class TelemetryClient : public ITelemetryClient, public std::enable_shared_from_this<TelemetryClient> {
public:
    static constexpr std::string_view kPLAYER_ID = "ApplicationInsights.playerId";
    static constexpr std::string_view kTrackPath = "/v2/track";

    // The one client made when first asked for.
    [[nodiscard]] static std::shared_ptr<ITelemetryClient> Default();

    // Settings of the build: the ingestion service's base address (https; see
    // net::EndpointPolicy) and the key a new client starts with.
    static void SetIngestionBase(std::string baseAddress);
    [[nodiscard]] static std::string TelemetryEndpoint();
    static void SetDefaultInstrumentationKey(std::string key);

    TelemetryClient();

    void InitializeContext() override;
    void SetInstrumentationKey(const std::string& instrumentationKey) override;
    void CreateUserSession(const std::string& userId, const std::string& sessionId) override;
    void SetUserId(const std::string& userId) override;
    void SetUserAuthId(const std::string& userAuthId) override;
    void SetCharacterId(const std::string& characterId) override;
    void SetSessionId(const std::string& sessionId) override;
    void GetDeviceInfo() override;
    void TrackPageView(EngineApplicationInsights::PageViewTelemetry& telemetry) override;
    void TrackEvent(EngineApplicationInsights::EventTelemetry& telemetry) override;
    void TrackMetric(EngineApplicationInsights::MetricTelemetry& telemetry) override;
    void TrackException(EngineApplicationInsights::ExceptionTelemetry& telemetry) override;
    void TrackRequest(EngineApplicationInsights::RequestTelemetry& telemetry) override;
    void TrackTrace(EngineApplicationInsights::TraceTelemetry& telemetry) override;

    [[nodiscard]] const std::string& InstrumentationKey() const noexcept { return instrumentationKey_; }
    [[nodiscard]] EngineApplicationInsights::Context& context() noexcept { return context_; }
    [[nodiscard]] bool initialized() const noexcept { return initialized_; }
    [[nodiscard]] bool sending() const noexcept { return sending_; }
    [[nodiscard]] std::size_t queued() const noexcept { return queue_.size(); }

private:
    void SendTelemetry(EngineApplicationInsights::BaseTelemetry& telemetry);
    void Send(std::vector<std::uint8_t> payload);
    void Finished();

    std::string instrumentationKey_;
    EngineApplicationInsights::Context context_;
    bool initialized_ = false;
    std::deque<std::vector<std::uint8_t>> queue_;
    bool sending_ = false;
    std::shared_ptr<net::WebRequest> request_;
    std::string characterId_;
};

}  // namespace Project
