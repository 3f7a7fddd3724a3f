#include "foundation/ReportingHooks.h"

#include <mutex>
#include <utility>

namespace Project {
namespace {

struct Hooks {
    std::mutex mutex;
    ReportingHooks::PlayerIdSource playerId;
    ReportingHooks::TelemetrySink telemetry;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void ReportingHooks::SetPlayerIdSource(PlayerIdSource source) {
    std::lock_guard lock(TheHooks().mutex);
    TheHooks().playerId = std::move(source);
}

void ReportingHooks::SetTelemetrySink(TelemetrySink sink) {
    std::lock_guard lock(TheHooks().mutex);
    TheHooks().telemetry = std::move(sink);
}

std::string ReportingHooks::PlayerId() {
    PlayerIdSource source;
    {
        std::lock_guard lock(TheHooks().mutex);
        source = TheHooks().playerId;
    }
    return source ? source() : std::string();
}

void ReportingHooks::TrackEvent(const std::string& name, const Properties& properties) {
    TelemetrySink sink;
    {
        std::lock_guard lock(TheHooks().mutex);
        sink = TheHooks().telemetry;
    }
    if (sink) sink(name, properties);
}

}  // namespace Project
