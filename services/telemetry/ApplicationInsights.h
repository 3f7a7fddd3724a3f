#pragma once

#include <initializer_list>
#include <string>

#include "services/telemetry/ApplicationInsightsOptions.h"

namespace Project {

// Static facade: each operation calls the same operation of the current options' client
// (ApplicationInsightsOptions::Default itself). Without a client a call does nothing.
class ApplicationInsights {
public:
    ApplicationInsights() = delete;

    // Applies the options in order to the shared options object.
    static void Init(std::initializer_list<ApplicationInsightsOptions::Option> options);

    static void InitializeContext();
    static void SetInstrumentationKey(const std::string& instrumentationKey);
    static void CreateUserSession(const std::string& userId, const std::string& sessionId);
    static void SetUserId(const std::string& userId);
    static void SetUserAuthId(const std::string& userAuthId);
    static void SetCharacterId(const std::string& characterId);
    static void SetSessionId(const std::string& sessionId);
    static void GetDeviceInfo();
    static void TrackPageView(EngineApplicationInsights::PageViewTelemetry& telemetry);
    static void TrackEvent(EngineApplicationInsights::EventTelemetry& telemetry);
    static void TrackMetric(EngineApplicationInsights::MetricTelemetry& telemetry);
    static void TrackException(EngineApplicationInsights::ExceptionTelemetry& telemetry);
    static void TrackRequest(EngineApplicationInsights::RequestTelemetry& telemetry);
    static void TrackTrace(EngineApplicationInsights::TraceTelemetry& telemetry);

    // Makes the foundation's telemetry events (ReportingHooks) go through this facade as event
    // records; called at start-up.
    static void InstallFoundationSink();
};

}  // namespace Project
