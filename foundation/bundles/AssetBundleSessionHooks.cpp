/*
 * Holds three replaceable callbacks in one shared object and answers each query through the
 * matching one, or with a fixed default when it is not set.
 */
#include "foundation/bundles/AssetBundleSessionHooks.h"

#include <utility>

namespace Project {
namespace {

struct Hooks {
    AssetBundleSessionHooks::StatisticSource statistic;
    AssetBundleSessionHooks::PhaseEvaluatorSource evaluator;
    AssetBundleSessionHooks::DebugSource debug;
};

// Built on first use, so a hook can be installed even during another file's static initialisation.
Hooks& Installed() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void AssetBundleSessionHooks::SetStatisticSource(StatisticSource source) { Installed().statistic = std::move(source); }
void AssetBundleSessionHooks::SetDownloadPhaseEvaluatorSource(PhaseEvaluatorSource source) {
    Installed().evaluator = std::move(source);
}
void AssetBundleSessionHooks::SetDebugSource(DebugSource source) { Installed().debug = std::move(source); }

std::optional<double> AssetBundleSessionHooks::Statistic(const std::string& name) {
    const auto& source = Installed().statistic;
    // A source may return nullopt itself, so the caller cannot tell a hook that is not installed
    // from a statistic that is not known.
    return source ? source(name) : std::nullopt;
}

std::int32_t AssetBundleSessionHooks::DownloadPhaseEvaluator() {
    const auto& source = Installed().evaluator;
    return source ? source() : 0;
}

bool AssetBundleSessionHooks::Debug() {
    const auto& source = Installed().debug;
    return source && source();
}

}  // namespace Project
