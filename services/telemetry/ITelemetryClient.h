/*
 * Declares the operations that the telemetry facade forwards and a client carries out. The setters
 * and GetDeviceInfo shape the context, and the Track methods each take one record to send; nothing
 * is returned, so a caller cannot see whether a record went out.
 */
#pragma once

#include <string>

#include "services/telemetry/TelemetryRecords.h"

namespace Project {

// A telemetry client: its context (key, user, session, character, device) and the six kinds
// of record it sends.
class ITelemetryClient {
public:
    virtual ~ITelemetryClient() = default;
    virtual void InitializeContext() = 0;
    virtual void SetInstrumentationKey(const std::string& instrumentationKey) = 0;
    virtual void CreateUserSession(const std::string& userId, const std::string& sessionId) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetUserAuthId(const std::string& userAuthId) = 0;
    virtual void SetCharacterId(const std::string& characterId) = 0;
    virtual void SetSessionId(const std::string& sessionId) = 0;
    virtual void GetDeviceInfo() = 0;
    // Records come by non-const reference because an implementation may write to them:
    // TelemetryClient adds a CharacterId property before sending.
    virtual void TrackPageView(EngineApplicationInsights::PageViewTelemetry& telemetry) = 0;
    virtual void TrackEvent(EngineApplicationInsights::EventTelemetry& telemetry) = 0;
    virtual void TrackMetric(EngineApplicationInsights::MetricTelemetry& telemetry) = 0;
    virtual void TrackException(EngineApplicationInsights::ExceptionTelemetry& telemetry) = 0;
    virtual void TrackRequest(EngineApplicationInsights::RequestTelemetry& telemetry) = 0;
    virtual void TrackTrace(EngineApplicationInsights::TraceTelemetry& telemetry) = 0;
};

}  // namespace Project
