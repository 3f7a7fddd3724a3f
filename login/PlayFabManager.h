#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/ReportingHooks.h"
#include "foundation/Singleton.h"
#include "platform/core/OrderedMap.h"
#include "platform/sdk/BackendPlayerId.h"

namespace Project {

// The backend function client; here only the session values other subsystems read.
class PlayFabManager : public Singleton<PlayFabManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.PlayFabManager";
    using StatisticTable = engine::OrderedMap<std::string, double>;

    // Makes the foundation report the backend SDK's player id (called at start-up).
    static void InstallFoundationPlayerId() {
        ReportingHooks::SetPlayerIdSource([] { return sdk::BackendPlayerId::Get(); });
    }

    // Player statistics of the "Session" answer; `at` of a missing name throws std::out_of_range.
    [[nodiscard]] const StatisticTable& Statistics() const { return statistics_; }
    void Statistics(StatisticTable statistics) { statistics_ = std::move(statistics); }

    // Download-phase threshold of the "Session" answer.
    [[nodiscard]] int32_t DownloadPhaseEvaluator() const { return downloadPhaseEvaluator_; }
    void DownloadPhaseEvaluator(int32_t value) { downloadPhaseEvaluator_ = value; }

private:
    StatisticTable statistics_;
    int32_t downloadPhaseEvaluator_ = 0;
};

}  // namespace Project
