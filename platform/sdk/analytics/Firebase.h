#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"
#include "platform/sdk/standin/StandIn.h"

// The crash-reporting and mobile-analytics SDK family, as an in-process stand-in scripted by
// tests. Its dependency check answers on a worker thread, as the real one does.
namespace firebase {

enum class DependencyStatus {
    Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailablePermission,
    UnavailableUpdaterequired, UnavailableUpdating, UnavailableOther,
};
[[nodiscard]] const char* DependencyStatusName(DependencyStatus status) noexcept;

class FirebaseApp {
public:
    struct Script {
        DependencyStatus status = DependencyStatus::Available;
        double delaySeconds = 0.0;  // real time before the worker answers
    };

    // `continuation` receives the status on a worker thread.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
    static FirebaseApp& DefaultInstance();

    static Script& script();
    // The calls of the whole family (app, crash reports, analytics). Thread-safe.
    static standin::CallLog& calls();
    static void Reset();
};

class Crashlytics {
public:
    static void SetReportUncaughtExceptionsAsFatal(bool fatal);
    [[nodiscard]] static bool ReportUncaughtExceptionsAsFatal();
    // A non-fatal report.
    static void LogException(const std::exception& exception);
    // The messages of the non-fatal reports so far.
    [[nodiscard]] static std::vector<std::string> reports();
};

struct Parameter {
    std::string name;
    engine::Value value;
    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

class FirebaseAnalytics {
public:
    static constexpr std::string_view EventPurchase = "purchase";
    static constexpr std::string_view ParameterValue = "value";
    static constexpr std::string_view ParameterCurrency = "currency";
    static constexpr std::string_view ParameterTransactionId = "transaction_id";
    static constexpr std::string_view ParameterItemId = "item_id";

    static void SetAnalyticsCollectionEnabled(bool enabled);
    [[nodiscard]] static bool analyticsCollectionEnabled();
    static void LogEvent(std::string name);
    static void LogEvent(std::string name, std::vector<Parameter> parameters);
};

}  // namespace firebase
