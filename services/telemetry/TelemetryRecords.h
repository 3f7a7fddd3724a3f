/*
 * Holds the data a caller fills in for one telemetry item, before it becomes JSON. The kinds share
 * an optional name and a property map and add their own fields; ToEnvelope is the step from a
 * record to the envelope that can write it. Several fields stay in the record and never reach the
 * payload.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/OrderedMap.h"

namespace EngineApplicationInsights {

// Code that receives the unique_ptr from ToEnvelope needs the full definition in
// TelemetryEnvelopes.h, because destroying the pointer deletes the envelope.
class IEnvelope;

using PropertyMap = engine::OrderedMap<std::string, std::string>;
using MeasurementMap = engine::OrderedMap<std::string, double>;

// A time span in 100 ns ticks, written "[-][d.]hh:mm:ss[.fffffff]".
struct TimeSpan {
    // Signed, so a span may be negative.
    std::int64_t ticks = 0;
    [[nodiscard]] static TimeSpan FromSeconds(double seconds);
    [[nodiscard]] std::string ToString() const;
};

class ITelemetry {
public:
    virtual ~ITelemetry() = default;
    // The envelope borrows the record's maps until its payload is written.
    [[nodiscard]] virtual std::unique_ptr<IEnvelope> ToEnvelope() = 0;
};

class BaseTelemetry : public ITelemetry {
public:
    BaseTelemetry() = default;
    explicit BaseTelemetry(std::string name) : Name(std::move(name)) {}

    std::optional<std::string> Name;
    PropertyMap Properties;
};

class EventTelemetry : public BaseTelemetry {
public:
    EventTelemetry() = default;
    explicit EventTelemetry(std::string name) : BaseTelemetry(std::move(name)) {}
    std::unique_ptr<IEnvelope> ToEnvelope() override;

    double Value = 0;  // not written
    // Written under the key "measurements", despite the member's name.
    MeasurementMap Metrics;
};

// Message, the source that raised it and its help link (none when unknown); Name stays none.
class ExceptionTelemetry : public BaseTelemetry {
public:
    // Keeps the text of what(); TypeName and ProblemId stay none.
    explicit ExceptionTelemetry(const std::exception& exception) : Message(exception.what()) {}
    // The source is written as "typeName" and the help link as "problemId".
    ExceptionTelemetry(std::string message, std::optional<std::string> source, std::optional<std::string> helpLink)
        : Message(std::move(message)), TypeName(std::move(source)), ProblemId(std::move(helpLink)) {}
    std::unique_ptr<IEnvelope> ToEnvelope() override;

    std::optional<std::string> Message;
    std::optional<std::string> TypeName;
    std::optional<std::string> ProblemId;
};

class MetricTelemetry : public BaseTelemetry {
public:
    MetricTelemetry() = default;
    explicit MetricTelemetry(std::string name) : BaseTelemetry(std::move(name)) {}
    std::unique_ptr<IEnvelope> ToEnvelope() override;

    double Value = 0;
    // Max, Min and StandardDeviation reach the payload when Count is above 0; otherwise zeros are
    // written in their place.
    double Max = 0;
    double Min = 0;
    double StandardDeviation = 0;
    std::int32_t Count = 0;
};

class PageViewTelemetry : public BaseTelemetry {
public:
    explicit PageViewTelemetry(std::string name, std::optional<std::string> url = {}, TimeSpan duration = {})
        : BaseTelemetry(std::move(name)), Url(std::move(url)), Duration(duration) {}
    std::unique_ptr<IEnvelope> ToEnvelope() override;

    std::optional<MeasurementMap> Measurements;
    // No constructor argument sets this; a caller assigns it afterwards.
    std::optional<std::string> Id;
    std::optional<std::string> Url;
    TimeSpan Duration;
};

class RequestTelemetry : public BaseTelemetry {
public:
    // The URL doubles as the record's name. The base is initialized before the members, so it
    // copies url while the text is still there, and Url then takes it by move.
    RequestTelemetry(std::string url, std::string startTime, TimeSpan duration, std::string responseCode, bool success)
        : BaseTelemetry(url), Url(std::move(url)), ResponseCode(std::move(responseCode)), Duration(duration),
          Success(success), StartTime(std::move(startTime)) {}
    std::unique_ptr<IEnvelope> ToEnvelope() override;

    std::optional<std::string> Url;
    std::optional<std::string> ResponseCode;
    TimeSpan Duration;
    bool Success = false;
    std::string StartTime;  // not written
    // None until a caller assigns a map, unlike the event's Metrics, which starts as an empty map.
    std::optional<MeasurementMap> Measurements;
    std::string Id = "00000000-0000-0000-0000-000000000000";  // not written: the envelope draws its own
};

class TraceTelemetry : public BaseTelemetry {
public:
    // The message also becomes the name. As with the request, the base copies it first and the
    // member moves it after.
    explicit TraceTelemetry(std::string message) : BaseTelemetry(message), Message(std::move(message)) {}
    std::unique_ptr<IEnvelope> ToEnvelope() override;

    std::optional<std::string> Message;
    std::optional<MeasurementMap> Measurements;
};

}  // namespace EngineApplicationInsights
