#pragma once

#include <memory>
#include <string>

#include "foundation/ReportingHooks.h"
#include "services/EventTelemetry.h"

namespace Project {

// The telemetry client the facade forwards to. Only the operations the rest of the system
// already calls are declared here; the client itself is built with the outside services.
class ITelemetryClient {
public:
    virtual ~ITelemetryClient() = default;
    virtual void TrackEvent(const EngineApplicationInsights::EventTelemetry& eventTelemetry) = 0;
};

class ApplicationInsightsOptions {
public:
    // The one shared options object the facade uses.
    static ApplicationInsightsOptions& Default() {
        static ApplicationInsightsOptions options;
        return options;
    }

    std::shared_ptr<ITelemetryClient> TelemetryClient;
};

// Static facade over the current telemetry client. Nothing is reported back to the caller;
// without a client the record is dropped.
class ApplicationInsights {
public:
    ApplicationInsights() = delete;

    static void TrackEvent(const EngineApplicationInsights::EventTelemetry& eventTelemetry) {
        if (auto& client = ApplicationInsightsOptions::Default().TelemetryClient) client->TrackEvent(eventTelemetry);
    }

    // Makes the foundation's telemetry events go through this facade (called at start-up).
    static void InstallFoundationSink() {
        ReportingHooks::SetTelemetrySink([](const std::string& name, const ReportingHooks::Properties& properties) {
            EngineApplicationInsights::EventTelemetry event{name};
            event.Properties = properties;
            TrackEvent(event);
        });
    }
};

}  // namespace Project
