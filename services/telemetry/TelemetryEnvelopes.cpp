/*
 * Turns telemetry records into JSON envelopes and formats the times and spans they hold. A
 * record's ToEnvelope makes the envelope of its kind, whose constructor stamps the current UTC
 * time; SetContext then supplies the key and tags, and ToPayload writes the shared members and
 * calls WriteBaseData for the part that differs by kind. SetContext has to come before ToPayload,
 * since no payload is made without a key. The envelope reads from the record while writing, so the
 * record must still exist then.
 */
#include "services/telemetry/TelemetryEnvelopes.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Debug.h"
#include "platform/core/Guid.h"
#include "platform/core/WallClock.h"
#include "services/telemetry/JsonText.h"

namespace EngineApplicationInsights {

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;
// 864,000,000,000 ticks, beyond 32 bits, so the arithmetic on ticks has to stay 64-bit.
constexpr std::int64_t kTicksPerDay = 86400 * kTicksPerSecond;

// Days since 0001-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    // Shift to 0000-03-01 based era arithmetic.
    std::int64_t z = days + 306;  // 0001-01-01 is day 306 after 0000-03-01
    // An era is 400 years or 146097 days. The plain division suits dates from year 1 on; a
    // negative z would round towards zero and give the wrong era.
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term handles the final day of an
    // era: for doe 146096 the sum is 145999, giving year 399, where without it 146000 / 365 would
    // give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, which puts the leap day at the end of the year. Day-of-year 61
    // gives mp = 307 / 153 = 2, so May, and day 61 - 308 / 5 + 1 = 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, hence the added 1. For days = 0,
    // z is 306, yoe 0 and mp 10, which gives 0001-01-01.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// "name", "properties" and "measurements", the members most kinds open with.
template <class Measurements>
void WriteNamed(JsonText& out, const BaseTelemetry& record, const Measurements& measurements) {
    // A template because events pass a plain map of numbers and the other kinds an optional one.
    out.Key("name");
    out.String(record.Name);
    out.Key("properties");
    out.StringMap(record.Properties);
    out.Key("measurements");
    out.NumberMap(measurements);
}

}  // namespace

// Rounds to the nearest tick, so 1.5 seconds becomes 15000000. The product must fit in 64 bits.
TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan{static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond))}; }

std::string TimeSpan::ToString() const {
    const bool negative = ticks < 0;
    // Negating as unsigned keeps the lowest 64-bit value correct, which has no positive
    // counterpart as a signed number.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    const std::uint64_t days = magnitude / kTicksPerDay;
    const std::uint64_t rest = magnitude % kTicksPerDay;
    const std::uint64_t seconds = rest / kTicksPerSecond;
    const std::uint64_t fraction = rest % kTicksPerSecond;
    char text[64];
    int length = std::snprintf(text, sizeof text, "%s", negative ? "-" : "");
    // Days and fraction appear when they are not zero: 90061.5 seconds gives "1.01:01:01.5000000",
    // a zero span "00:00:00" and one tick below zero "-00:00:00.0000001".
    if (days != 0) length += std::snprintf(text + length, sizeof text - length, "%llu.", static_cast<unsigned long long>(days));
    length += std::snprintf(text + length, sizeof text - length, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                            static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    if (fraction != 0) std::snprintf(text + length, sizeof text - length, ".%07llu", static_cast<unsigned long long>(fraction));
    return text;
}

Envelope::Envelope(std::string typeName)
    : time(RoundTripTime(engine::WallClock::UtcTicks(engine::WallClock::UtcNow()))), name(std::move(typeName)) {}

std::string Envelope::RoundTripTime(std::int64_t utcTicks) {
    // Expects ticks that are not negative; the remainders below would otherwise be negative and
    // spoil the fields.
    const std::int64_t days = utcTicks / kTicksPerDay;
    const std::int64_t rest = utcTicks % kTicksPerDay;
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    const std::int64_t seconds = rest / kTicksPerSecond;
    char text[64];  // room for any year and field the compiler cannot bound
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lld.%07lldZ", year, month, day,
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(rest % kTicksPerSecond));
    return text;
}

void Envelope::SetContext(std::string instrumentationKey, TagMap contextTags) {
    iKey = std::move(instrumentationKey);
    tags = std::move(contextTags);
}

std::optional<std::string> Envelope::ToPayload() {
    // An unset key and an empty one are refused alike, before anything is written.
    if (!iKey || iKey->empty()) {
        engine::Debug::LogError("An Application Insights Instrumentation Key is required to generate a payload.");
        return std::nullopt;
    }
    JsonText out;
    out.BeginObject();
    out.Key("data");
    out.BeginObject();
    out.Key("baseType");
    // The type name goes out twice, here and as the envelope's own "name" below.
    out.String(std::string_view(name));
    out.Key("baseData");
    out.BeginObject();
    WriteBaseData(out);
    out.EndObject();
    out.EndObject();
    out.Key("iKey");
    out.String(iKey);
    out.Key("time");
    out.String(std::string_view(time));
    out.Key("name");
    out.String(std::string_view(name));
    out.Key("tags");
    out.StringMap(tags);
    out.EndObject();
    return out.text();
}

void EventEnvelope::WriteBaseData(JsonText& out) const {
    WriteNamed(out, record_, record_.Metrics);
}

void ExceptionEnvelope::WriteBaseData(JsonText& out) const {
    // One record makes an array of one exception. The record's Name is not written for this kind.
    out.Key("exceptions");
    out.BeginArray();
    out.BeginObject();
    out.Key("message");
    out.String(record_.Message);
    out.Key("typeName");
    out.String(record_.TypeName);
    out.EndObject();
    out.EndArray();
    out.Key("properties");
    out.StringMap(record_.Properties);
    out.Key("problemId");
    out.String(record_.ProblemId);
}

MetricEnvelope::MetricEnvelope(const MetricTelemetry& record) : Envelope(std::string(kTypeName)), record_(record) {
    metric_.name = record.Name.value_or(std::string());
    metric_.value = record.Value;
    // Without a positive count the record's Min, Max and StandardDeviation are dropped: Count 0
    // with Max 5 still writes "max" 0 and kind 0.
    if (record.Count > 0) {
        metric_.kind = Metric::kAggregation;
        metric_.count = record.Count;
        metric_.min = record.Min;
        metric_.max = record.Max;
        metric_.stdDev = record.StandardDeviation;
    }
}

void MetricEnvelope::WriteBaseData(JsonText& out) const {
    out.Key("metrics");
    out.BeginArray();
    out.BeginObject();
    out.Key("name");
    // The copy in metric_ turned a missing name into an empty one, so the record is asked again to
    // tell null from "".
    if (record_.Name) out.String(std::string_view(metric_.name));
    else out.Null();
    out.Key("value");
    out.Double(metric_.value);
    out.Key("kind");
    out.Int(metric_.kind);
    out.Key("count");
    out.Int(metric_.count);
    out.Key("min");
    out.Double(metric_.min);
    out.Key("max");
    out.Double(metric_.max);
    out.Key("stdDev");
    out.Double(metric_.stdDev);
    out.EndObject();
    out.EndArray();
    out.Key("properties");
    out.StringMap(record_.Properties);
}

void PageViewEnvelope::WriteBaseData(JsonText& out) const {
    WriteNamed(out, record_, record_.Measurements);
    out.Key("id");
    out.String(record_.Id);
    out.Key("url");
    out.String(record_.Url);
    out.Key("duration");
    out.String(record_.Duration.ToString());
}

// The id is drawn once here, so writing the payload again repeats the same id.
RequestEnvelope::RequestEnvelope(const RequestTelemetry& record)
    : Envelope(std::string(kTypeName)), record_(record), id_(engine::Guid::NewGuid()) {}

void RequestEnvelope::WriteBaseData(JsonText& out) const {
    WriteNamed(out, record_, record_.Measurements);
    out.Key("id");
    out.String(std::string_view(id_));
    out.Key("url");
    out.String(record_.Url);
    out.Key("duration");
    out.String(record_.Duration.ToString());
    out.Key("responseCode");
    out.String(record_.ResponseCode);
    out.Key("success");
    out.Bool(record_.Success);
}

void TraceEnvelope::WriteBaseData(JsonText& out) const {
    WriteNamed(out, record_, record_.Measurements);
    out.Key("message");
    out.String(record_.Message);
}

// These bodies stand here because make_unique needs the complete envelope types, which the records
// header does not have.
std::unique_ptr<IEnvelope> EventTelemetry::ToEnvelope() { return std::make_unique<EventEnvelope>(*this); }
std::unique_ptr<IEnvelope> ExceptionTelemetry::ToEnvelope() { return std::make_unique<ExceptionEnvelope>(*this); }
std::unique_ptr<IEnvelope> MetricTelemetry::ToEnvelope() { return std::make_unique<MetricEnvelope>(*this); }
std::unique_ptr<IEnvelope> PageViewTelemetry::ToEnvelope() { return std::make_unique<PageViewEnvelope>(*this); }
std::unique_ptr<IEnvelope> RequestTelemetry::ToEnvelope() { return std::make_unique<RequestEnvelope>(*this); }
std::unique_ptr<IEnvelope> TraceTelemetry::ToEnvelope() { return std::make_unique<TraceEnvelope>(*this); }

}  // namespace EngineApplicationInsights
