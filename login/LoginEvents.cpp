/*
 * Turns a step's name and key lists into events for the analytics sinks. Send looks up each key in
 * the flow data or the caller's extras, then passes the value to the backend as text and to the
 * publisher with its type. Marker serves the mobile analytics alone. The flow data is held by
 * reference and read at the moment of sending, so it must outlive this object.
 */
#include "login/LoginEvents.h"

#include "foundation/text/StringFormat.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/sdk/BackendPlayerId.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/publisher/VQDataAnalytics.h"
#include "services/sdk/UAAnalytics.h"

namespace Project {

namespace DataAcqu = Com::Hollowmar::DataAcqu;

namespace {

DataAcqu::PropertyValue ToProperty(const engine::Value& value) {
    if (value.IsLong()) return DataAcqu::PropertyValue(value.AsLong());
    if (value.IsInt()) return DataAcqu::PropertyValue(value.AsInt());
    if (value.IsDouble()) return DataAcqu::PropertyValue(value.AsDouble());
    if (value.IsFloat()) return DataAcqu::PropertyValue(value.AsFloat());
    // A value that is neither a number nor a string is sent as an empty string.
    return DataAcqu::PropertyValue(value.IsString() ? value.AsString() : std::string());
}

// A sink that fails is reported and skipped: reporting never stops the login flow.
template <class Report>
void Guarded(const std::string& name, Report report) {
    // Only the sink call runs inside this guard; Send gathers the values before it.
    try {
        report();
    } catch (const std::exception& error) {
        engine::Debug::LogWarning("[Login] event '" + name + "' not reported: " + error.what());
    }
}

}  // namespace

void LoginEvents::Marker(const std::string& name) const {
    const double time = static_cast<float>(engine::Time::realtimeSinceStartup());
    Guarded(name, [&] { UAAnalytics::LogFirebaseEvent(name, {firebase::Parameter("time", time)}); });
}

// One millisecond is 10000 ticks of 100 ns, so the result is no finer than a millisecond.
std::int64_t LoginEvents::UtcTicks() const { return flow_.startTime.TotalMilliseconds() * 10000; }

double LoginEvents::Elapsed() const {
    // The cast comes before the division to keep the fraction: 2500 ms give 2.5 s.
    return static_cast<double>(Morvant::Utility::DateTime::UtcNow().TotalMilliseconds() - flow_.startTime.TotalMilliseconds()) / 1000.0;
}

engine::Value LoginEvents::ValueOf(std::string_view key, std::initializer_list<Extra> extras) const {
    // The common names are tested first, so an extra called "url" or "time" is never read.
    const std::string lower = engine::ToLowerAscii(std::string(key));
    if (lower == "userid") return engine::Value(sdk::BackendPlayerId::Get());
    if (lower == "utcticks") return engine::Value(UtcTicks());
    if (lower == "url") return engine::Value(flow_.CurrentCDN());
    if (lower == "retrycount") return engine::Value(flow_.connectingRetryCount);
    if (lower == "time") return engine::Value(Elapsed());
    // Extras must be named in lower case: the key "ResultType" is lowered and finds "resulttype".
    // A key found nowhere gives an empty string.
    for (const auto& [name, value] : extras)
        if (name == lower) return value;
    return engine::Value(std::string());
}

void LoginEvents::Send(const std::string& name, std::initializer_list<std::string_view> backendKeys,
                       std::initializer_list<std::string_view> publisherKeys, std::initializer_list<Extra> extras) const {
    if (backendKeys.size() > 0) {
        AnalyticsManager::Values values;
        for (std::string_view key : backendKeys)
            values[std::string(key)] = Morvant::Utility::StringFormat::FormatValue(ValueOf(key, extras));
        Guarded(name, [&] { AnalyticsManager::Instance()->SendEvent(name, std::move(values)); });
    }
    if (publisherKeys.size() > 0) {
        auto properties = DataAcqu::NewPropertyMap();
        for (std::string_view key : publisherKeys) (*properties)[std::string(key)] = ToProperty(ValueOf(key, extras));
        Guarded(name, [&] { DataAcqu::VQDataAnalytics::Track(name, properties, uloappId); });
    }
}

}  // namespace Project
