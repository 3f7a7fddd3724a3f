#pragma once

#include <functional>
#include <string>

#include "platform/core/OrderedMap.h"

namespace Project {

// What the foundation reports through and asks of the subsystems above it. The foundation
// never includes those subsystems: each installs its hook at start-up. Without a hook the
// player id is "" and telemetry events are dropped. Hooks may be installed from any thread.
class ReportingHooks {
public:
    using Properties = engine::OrderedMap<std::string, std::string>;
    // The signed-in player's backend id ("" before sign-in).
    using PlayerIdSource = std::function<std::string()>;
    // One telemetry event: its name and string properties in the order they were set.
    using TelemetrySink = std::function<void(const std::string& name, const Properties& properties)>;

    ReportingHooks() = delete;

    // An empty function removes the hook.
    static void SetPlayerIdSource(PlayerIdSource source);
    static void SetTelemetrySink(TelemetrySink sink);

    [[nodiscard]] static std::string PlayerId();
    static void TrackEvent(const std::string& name, const Properties& properties);
};

}  // namespace Project
