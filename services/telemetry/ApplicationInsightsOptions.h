#pragma once

#include <functional>
#include <initializer_list>
#include <memory>

#include "services/telemetry/ITelemetryClient.h"

namespace Project {

// What the telemetry facade works with: the client it forwards to.
class ApplicationInsightsOptions {
public:
    using Option = std::function<void(ApplicationInsightsOptions&)>;

    // TelemetryClient::Default, then each option in order.
    ApplicationInsightsOptions();
    explicit ApplicationInsightsOptions(std::initializer_list<Option> options);

    // The one options object made on first use; the facade edits it in place.
    [[nodiscard]] static ApplicationInsightsOptions& Default();

    std::shared_ptr<ITelemetryClient> TelemetryClient;
};

// Option factories.
class ApplicationInsightsOption {
public:
    ApplicationInsightsOption() = delete;
    [[nodiscard]] static ApplicationInsightsOptions::Option TelemetryClient(std::shared_ptr<ITelemetryClient> client);
};

}  // namespace Project
