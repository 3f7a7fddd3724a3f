#pragma once

#include <string>

#include "platform/core/OrderedMap.h"

namespace EngineApplicationInsights {

// A telemetry record: a name and string properties (kept in the order they are added).
class BaseTelemetry {
public:
    BaseTelemetry() = default;
    explicit BaseTelemetry(std::string name) : Name(std::move(name)) {}
    virtual ~BaseTelemetry() = default;

    std::string Name;
    engine::OrderedMap<std::string, std::string> Properties;
};

// A record of the kind "event".
class EventTelemetry : public BaseTelemetry {
public:
    EventTelemetry() = default;
    explicit EventTelemetry(std::string name) : BaseTelemetry(std::move(name)) {}

    double Value = 0;
    engine::OrderedMap<std::string, double> Metrics;
};

}  // namespace EngineApplicationInsights
