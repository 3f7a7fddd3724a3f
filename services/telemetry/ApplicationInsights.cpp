/*
 * Passes telemetry calls on to whichever client the shared options object holds at that moment.
 * Init edits that object through option functions, and Forward looks the client up for each call,
 * so a replaced client takes effect with the next one. InstallFoundationSink adds a second way in:
 * events reported by the foundation become event records and go through TrackEvent on the main
 * thread. The default client copies its key when it is made, so a default key must be set before
 * the first use here to reach it.
 */
#include "services/telemetry/ApplicationInsights.h"

#include "foundation/ReportingHooks.h"
#include "platform/core/MainThreadQueue.h"
#include "services/telemetry/TelemetryClient.h"

namespace Project {

ApplicationInsightsOptions::ApplicationInsightsOptions() : TelemetryClient(TelemetryClient::Default()) {}

// Runs the default constructor first, so the options start from the default client and may replace
// it. Empty functions are skipped, since calling an empty std::function throws.
ApplicationInsightsOptions::ApplicationInsightsOptions(std::initializer_list<Option> options) : ApplicationInsightsOptions() {
    for (const Option& option : options)
        if (option) option(*this);
}

ApplicationInsightsOptions& ApplicationInsightsOptions::Default() {
    static ApplicationInsightsOptions options;
    return options;
}

ApplicationInsightsOptions::Option ApplicationInsightsOption::TelemetryClient(std::shared_ptr<ITelemetryClient> client) {
    // Copies the held pointer instead of moving it out, so the same option can be applied more
    // than once. A null client turns the facade's calls into no-ops.
    return [client = std::move(client)](ApplicationInsightsOptions& options) { options.TelemetryClient = client; };
}

namespace {

template <class Call>
void Forward(Call&& call) {
    if (const auto& client = ApplicationInsightsOptions::Default().TelemetryClient) call(*client);
}

}  // namespace

// Changes add up over several calls: a field that no option touches keeps its earlier value.
void ApplicationInsights::Init(std::initializer_list<ApplicationInsightsOptions::Option> options) {
    for (const auto& option : options)
        if (option) option(ApplicationInsightsOptions::Default());
}

void ApplicationInsights::InitializeContext() { Forward([](ITelemetryClient& c) { c.InitializeContext(); }); }
void ApplicationInsights::SetInstrumentationKey(const std::string& key) { Forward([&](ITelemetryClient& c) { c.SetInstrumentationKey(key); }); }
void ApplicationInsights::CreateUserSession(const std::string& userId, const std::string& sessionId) {
    Forward([&](ITelemetryClient& c) { c.CreateUserSession(userId, sessionId); });
}
void ApplicationInsights::SetUserId(const std::string& userId) { Forward([&](ITelemetryClient& c) { c.SetUserId(userId); }); }
void ApplicationInsights::SetUserAuthId(const std::string& id) { Forward([&](ITelemetryClient& c) { c.SetUserAuthId(id); }); }
void ApplicationInsights::SetCharacterId(const std::string& id) { Forward([&](ITelemetryClient& c) { c.SetCharacterId(id); }); }
void ApplicationInsights::SetSessionId(const std::string& id) { Forward([&](ITelemetryClient& c) { c.SetSessionId(id); }); }
void ApplicationInsights::GetDeviceInfo() { Forward([](ITelemetryClient& c) { c.GetDeviceInfo(); }); }
void ApplicationInsights::TrackPageView(EngineApplicationInsights::PageViewTelemetry& t) { Forward([&](ITelemetryClient& c) { c.TrackPageView(t); }); }
void ApplicationInsights::TrackEvent(EngineApplicationInsights::EventTelemetry& t) { Forward([&](ITelemetryClient& c) { c.TrackEvent(t); }); }
void ApplicationInsights::TrackMetric(EngineApplicationInsights::MetricTelemetry& t) { Forward([&](ITelemetryClient& c) { c.TrackMetric(t); }); }
void ApplicationInsights::TrackException(EngineApplicationInsights::ExceptionTelemetry& t) {
    Forward([&](ITelemetryClient& c) { c.TrackException(t); });
}
void ApplicationInsights::TrackRequest(EngineApplicationInsights::RequestTelemetry& t) { Forward([&](ITelemetryClient& c) { c.TrackRequest(t); }); }
void ApplicationInsights::TrackTrace(EngineApplicationInsights::TraceTelemetry& t) { Forward([&](ITelemetryClient& c) { c.TrackTrace(t); }); }

void ApplicationInsights::InstallFoundationSink() {
    ReportingHooks::SetTelemetrySink([](const std::string& name, const ReportingHooks::Properties& properties) {
        // Captures copies, because a posted call runs after the sink has returned, when the
        // referenced arguments may be gone.
        auto track = [name, properties] {
            EngineApplicationInsights::EventTelemetry event{name};
            for (const auto& [key, value] : properties) event.Properties.set(key, value);
            TrackEvent(event);
        };
        // The client is the main thread's; the foundation may report from a worker.
        if (engine::MainThreadQueue::IsMainThread()) track();
        else engine::MainThreadQueue::Post(std::move(track));
    });
}

}  // namespace Project
