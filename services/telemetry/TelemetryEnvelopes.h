/*
 * Declares the envelopes that carry a telemetry record as JSON. The shared base holds the key,
 * time, type name and tags and fixes the outer layout; a derived class adds its type name and its
 * own "baseData". The derived classes keep a reference to their record instead of owning it, so
 * they are short-lived helpers: made from a record, given a context, written and dropped.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/telemetry/TelemetryContext.h"
#include "services/telemetry/TelemetryRecords.h"

namespace EngineApplicationInsights {

class IEnvelope {
public:
    // Envelopes are owned as unique_ptr<IEnvelope>, so deletion through the base must reach the
    // derived destructor.
    virtual ~IEnvelope() = default;
    // The envelope's JSON text; none (with an error line) without an instrumentation key.
    [[nodiscard]] virtual std::optional<std::string> ToPayload() = 0;
    virtual void SetContext(std::string instrumentationKey, TagMap tags) = 0;
};

// One metric value of a metric envelope.
struct Metric {
    static constexpr std::int32_t kMeasurement = 0;
    static constexpr std::int32_t kAggregation = 1;

    std::string name;
    double value = 0;
    // Stays a plain measurement until the metric envelope finds a positive count.
    std::int32_t kind = kMeasurement;
    std::int32_t count = 0;
    double min = 0;
    double max = 0;
    double stdDev = 0;
};

// Passed by reference in this header, so the declaration is enough.
class JsonText;

// The members every envelope shares: {"data":{"baseType","baseData"},"iKey","time","name","tags"}.
class Envelope : public IEnvelope {
public:
    std::optional<std::string> ToPayload() override;
    void SetContext(std::string instrumentationKey, TagMap tags) override;

    // None until SetContext runs; ToPayload refuses to write while it is none or empty.
    std::optional<std::string> iKey;
    // Set at construction, so it tells when the envelope was made, not when it was written or
    // sent.
    std::string time;  // UTC, round-trip form with seven fraction digits and "Z"
    std::string name;  // the data type name
    TagMap tags;

    // 2024-05-01T08:09:10.1234567Z for 100 ns ticks since 0001-01-01.
    [[nodiscard]] static std::string RoundTripTime(std::int64_t utcTicks);

protected:
    explicit Envelope(std::string typeName);
    // Writes the members of "baseData".
    virtual void WriteBaseData(JsonText& out) const = 0;
};

class EventEnvelope final : public Envelope {
public:
    static constexpr std::string_view kTypeName = "EventData";
    explicit EventEnvelope(const EventTelemetry& record) : Envelope(std::string(kTypeName)), record_(record) {}

private:
    void WriteBaseData(JsonText& out) const override;
    // A reference, not a copy: a change to the record before ToPayload shows in the payload.
    const EventTelemetry& record_;
};

class ExceptionEnvelope final : public Envelope {
public:
    static constexpr std::string_view kTypeName = "ExceptionData";
    explicit ExceptionEnvelope(const ExceptionTelemetry& record) : Envelope(std::string(kTypeName)), record_(record) {}

private:
    void WriteBaseData(JsonText& out) const override;
    const ExceptionTelemetry& record_;
};

class MetricEnvelope final : public Envelope {
public:
    static constexpr std::string_view kTypeName = "MetricData";
    explicit MetricEnvelope(const MetricTelemetry& record);

private:
    void WriteBaseData(JsonText& out) const override;
    const MetricTelemetry& record_;
    // Name and numbers are copied at construction, while the properties are read from the record
    // at writing. Later changes to the record's numbers are therefore not seen.
    Metric metric_;
};

class PageViewEnvelope final : public Envelope {
public:
    static constexpr std::string_view kTypeName = "PageViewData";
    explicit PageViewEnvelope(const PageViewTelemetry& record) : Envelope(std::string(kTypeName)), record_(record) {}

private:
    void WriteBaseData(JsonText& out) const override;
    const PageViewTelemetry& record_;
};

class RequestEnvelope final : public Envelope {
public:
    static constexpr std::string_view kTypeName = "RequestData";
    explicit RequestEnvelope(const RequestTelemetry& record);

private:
    void WriteBaseData(JsonText& out) const override;
    const RequestTelemetry& record_;
    std::string id_;
};

class TraceEnvelope final : public Envelope {
public:
    static constexpr std::string_view kTypeName = "MessageData";
    explicit TraceEnvelope(const TraceTelemetry& record) : Envelope(std::string(kTypeName)), record_(record) {}

private:
    void WriteBaseData(JsonText& out) const override;
    const TraceTelemetry& record_;
};

}  // namespace EngineApplicationInsights
