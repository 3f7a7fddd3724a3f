/*
 * Keeps one shared record of what the crash-reporting and analytics calls were given, so that it
 * can be read back later. All three classes work on the same State: setters store a value under
 * its mutex and then add an entry to the call log, and getters read under the same mutex. The
 * dependency check takes its answer from the script and delivers it on a worker thread. Reset puts
 * everything back to the starting values.
 */
#include "platform/sdk/analytics/Firebase.h"

#include <mutex>

namespace firebase {
namespace {

// The mutex guards the plain fields, while call-log entries are recorded outside it. Reset writes
// the starting values of fatal and collection out again, so a changed default has to be changed
// there too.
struct State {
    std::mutex mutex;
    FirebaseApp::Script script;
    bool fatal = false;
    bool collection = true;
    std::vector<std::string> reports;
    standin::CallLog calls;
};

// Built on first use; the language makes that first construction thread-safe.
State& Current() {
    static State state;
    return state;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) noexcept {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; without
    // it the function would end without returning.
    return "UnavailableOther";
}

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    auto& s = Current();
    s.calls.Record("CheckAndFixDependenciesAsync");
    FirebaseApp::Script script;
    {
        // The script is copied so that the lock is free before delivery starts, and this check
        // keeps the values it had at the call.
        std::lock_guard lock(s.mutex);
        script = s.script;
    }
    // The outcome is Success even for a bad status: UnavailableMissing, for example, reaches the
    // continuation as its argument and not as a failed delivery.
    standin::DeliverOnWorker(standin::Answer{standin::Outcome::Success, script.delaySeconds, {}},
                             [status = script.status, continuation = std::move(continuation)] {
                                 // Calling an empty std::function would throw on the worker
                                 // thread.
                                 if (continuation) continuation(status);
                             });
}

FirebaseApp& FirebaseApp::DefaultInstance() {
    static FirebaseApp app;
    Current().calls.Record("DefaultInstance");
    return app;
}

FirebaseApp::Script& FirebaseApp::script() { return Current().script; }
standin::CallLog& FirebaseApp::calls() { return Current().calls; }

// The lock is held throughout and is not recursive, so nothing called from here may take it again,
// as reports() does.
void FirebaseApp::Reset() {
    auto& s = Current();
    std::lock_guard lock(s.mutex);
    s.script = Script{};
    s.fatal = false;
    s.collection = true;
    s.reports.clear();
    s.calls.Clear();
}

void Crashlytics::SetReportUncaughtExceptionsAsFatal(bool fatal) {
    auto& s = Current();
    {
        std::lock_guard lock(s.mutex);
        s.fatal = fatal;
    }
    s.calls.Record("SetReportUncaughtExceptionsAsFatal", {engine::Value(fatal)});
}

bool Crashlytics::ReportUncaughtExceptionsAsFatal() {
    std::lock_guard lock(Current().mutex);
    return Current().fatal;
}

void Crashlytics::LogException(const std::exception& exception) {
    auto& s = Current();
    {
        std::lock_guard lock(s.mutex);
        // The text is copied because what() points into an exception that may not outlive the
        // call.
        s.reports.emplace_back(exception.what());
    }
    s.calls.Record("LogException", {engine::Value(exception.what())});
}

// The copy is made before the lock is released, so the caller can walk it while other threads add
// reports.
std::vector<std::string> Crashlytics::reports() {
    std::lock_guard lock(Current().mutex);
    return Current().reports;
}

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    auto& s = Current();
    {
        std::lock_guard lock(s.mutex);
        s.collection = enabled;
    }
    s.calls.Record("SetAnalyticsCollectionEnabled", {engine::Value(enabled)});
}

bool FirebaseAnalytics::analyticsCollectionEnabled() {
    std::lock_guard lock(Current().mutex);
    return Current().collection;
}

void FirebaseAnalytics::LogEvent(std::string name) { LogEvent(std::move(name), {}); }

void FirebaseAnalytics::LogEvent(std::string name, std::vector<Parameter> parameters) {
    engine::Value table = engine::Value::NewTable();
    // The vector belongs to this call, so the values can be moved out of it. With no parameters
    // the recorded table stays empty.
    for (auto& parameter : parameters) table.AsTable()->set(parameter.name, std::move(parameter.value));
    Current().calls.Record("LogEvent", {engine::Value(std::move(name)), table});
}

}  // namespace firebase
