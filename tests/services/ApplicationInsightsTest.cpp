/*
 * Sends events through the static reporting hooks and checks what a recording client receives,
 * once with a client set and once without; the sink has to be installed before the first event.
 */
#include "services/ApplicationInsights.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Project::ApplicationInsights;
using Project::ApplicationInsightsOptions;
using Project::ReportingHooks;

class TelemetryRecorder : public Project::ITelemetryClient {
public:
    void TrackEvent(const EngineApplicationInsights::EventTelemetry& event) override { events.push_back(event); }
    std::vector<EngineApplicationInsights::EventTelemetry> events;
};

// The foundation's events reach the current client as event records, properties in order.
TEST(ApplicationInsightsTest, FoundationEventsReachTheClient) {
    auto recorder = std::make_shared<TelemetryRecorder>();
    ApplicationInsightsOptions::Default().TelemetryClient = recorder;
    ApplicationInsights::InstallFoundationSink();

    ReportingHooks::Properties properties;
    properties.set("UserId", "p");
    properties.set("Message", "BAD_IMAGE");
    ReportingHooks::TrackEvent("LoadMetadataForAOTAssembly Error", properties);
    // The client is looked up when an event is sent, so clearing it after the sink was installed
    // is enough to drop the next event.
    ApplicationInsightsOptions::Default().TelemetryClient = nullptr;
    ReportingHooks::TrackEvent("dropped without a client", properties);
    // The sink is static; an empty one keeps later tests from reaching this setup.
    ReportingHooks::SetTelemetrySink({});

    ASSERT_EQ(recorder->events.size(), 1u);
    const auto& event = recorder->events[0];
    EXPECT_EQ(event.Name, "LoadMetadataForAOTAssembly Error");
    ASSERT_EQ(event.Properties.size(), 2u);
    EXPECT_EQ(event.Properties.begin()->first, "UserId");
    EXPECT_EQ(event.Properties.at("Message"), "BAD_IMAGE");
}

}  // namespace
