#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Project {

// What the asset-bundle service reads of the signed-in session and of the application's
// lifecycle. The foundation cannot include the login flow or the outside services: they fill
// these hooks at start-up. Without them no statistic is known, the download-phase threshold
// is 0 and the debug switch is off. Main thread only.
class AssetBundleSessionHooks {
public:
    // A player statistic of the last session answer by name; nullopt when the answer lacks it.
    using StatisticSource = std::function<std::optional<double>(const std::string& name)>;
    // The session answer's download-phase threshold.
    using PhaseEvaluatorSource = std::function<std::int32_t()>;
    // The application's debug switch.
    using DebugSource = std::function<bool()>;

    AssetBundleSessionHooks() = delete;

    // An empty function removes the hook.
    static void SetStatisticSource(StatisticSource source);
    static void SetDownloadPhaseEvaluatorSource(PhaseEvaluatorSource source);
    static void SetDebugSource(DebugSource source);

    [[nodiscard]] static std::optional<double> Statistic(const std::string& name);
    [[nodiscard]] static std::int32_t DownloadPhaseEvaluator();
    [[nodiscard]] static bool Debug();
};

}  // namespace Project
