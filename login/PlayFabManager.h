#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ReportingHooks.h"
#include "foundation/Singleton.h"
#include "foundation/text/DateTime.h"
#include "login/EnvironmentConfiguration.h"
#include "login/PlayFabOptions.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/PlayFabError.h"

namespace Project {

// The backend function client: the values of the sign-in and session, and cloud-function calls
// (now, or delayed and sent from the per-frame step) through the options' transport. Every
// call carries the session number and the device id. Main thread only.
class PlayFabManager : public Singleton<PlayFabManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.PlayFabManager";
    static constexpr std::string_view Local = "Local";

    using StatisticTable = engine::OrderedMap<std::string, double>;
    // A function's parameters, held by reference: the call changes the caller's map.
    using ParameterMap = std::shared_ptr<engine::ValueTable>;
    // The function's result as text: none when it returned nothing.
    using SuccessCallback = std::function<void(const std::optional<std::string>& result)>;
    // The backend error record; none when a transport failed with something else.
    using FailureCallback = std::function<void(const std::optional<playfab::PlayFabError>& error)>;

    // One queued delayed call.
    struct Execution {
        float timestamp = 0;  // game time when queued
        float delayedTime = 0;
        std::string name;
        ParameterMap param;
        SuccessCallback onSuccess;
        FailureCallback onFailed;
    };

    // Makes the foundation report the backend SDK's player id (called at start-up).
    static void InstallFoundationPlayerId() {
        ReportingHooks::SetPlayerIdSource([] { return sdk::BackendPlayerId::Get(); });
    }

    // Applies the options in order to the options record (PlayFabOptions::Default() itself).
    void Init(const std::vector<PlayFabOptions::Option>& options);
    // Starts the call now. Throws playfab::PlayFabException when the player is not signed in
    // (no callback runs then).
    void ExecuteCloudScript(const std::string& name, ParameterMap param, SuccessCallback onSuccess, FailureCallback onFailed,
                            ParameterMap executeOpts = nullptr);
    // Queues the call; it goes out from the per-frame step once `delayed` seconds of game time
    // have passed, never during this call.
    void ExecuteCloudScriptDelayed(float delayed, std::string name, ParameterMap param, SuccessCallback onSuccess,
                                   FailureCallback onFailed);
    void SetSession(std::int32_t session) { session_ = session; }
    [[nodiscard]] std::int32_t GetSession() const noexcept { return session_; }

    [[nodiscard]] const Shared::EnvironmentConfiguration& EnvironmentConfiguration() const noexcept { return environment_; }
    void EnvironmentConfiguration(Shared::EnvironmentConfiguration configuration) { environment_ = std::move(configuration); }
    [[nodiscard]] const std::string& FunctionSlot() const noexcept { return functionSlot_; }
    void FunctionSlot(std::string slot) { functionSlot_ = std::move(slot); }
    [[nodiscard]] const std::string& Revision() const noexcept { return revision_; }
    void Revision(std::string revision) { revision_ = std::move(revision); }
    [[nodiscard]] const Morvant::Utility::DateTime& UserCreateAt() const noexcept { return userCreateAt_; }
    void UserCreateAt(Morvant::Utility::DateTime at) { userCreateAt_ = at; }
    // Download-phase threshold of the "Session" answer.
    [[nodiscard]] std::int32_t DownloadPhaseEvaluator() const noexcept { return downloadPhaseEvaluator_; }
    void DownloadPhaseEvaluator(std::int32_t value) { downloadPhaseEvaluator_ = value; }
    // Player statistics of the "Session" answer; `at` of a missing name throws std::out_of_range.
    [[nodiscard]] const StatisticTable& Statistics() const noexcept { return statistics_; }
    void Statistics(StatisticTable statistics) { statistics_ = std::move(statistics); }
    [[nodiscard]] bool isPreviewList() const noexcept { return isPreviewList_; }
    void isPreviewList(bool value) { isPreviewList_ = value; }

    [[nodiscard]] const std::vector<Execution>& delayedExecutions() const noexcept { return delayedExecutions_; }
    [[nodiscard]] PlayFabOptions& opts() const noexcept { return *opts_; }

    // Sends the delayed calls that are due, newest first. A call refused for a signed-out player
    // is dropped (logged) and ends this frame's scan.
    void Update() override;

    static void Reflect(engine::TypeBuilder<PlayFabManager>& b);

private:
    void Send(const std::string& name, ParameterMap param, SuccessCallback onSuccess, FailureCallback onFailed, ParameterMap executeOpts);

    std::int32_t session_ = 0;
    std::vector<Execution> delayedExecutions_;
    PlayFabOptions* opts_ = &PlayFabOptions::Default();
    bool isPreviewList_ = false;
    Shared::EnvironmentConfiguration environment_;
    std::string functionSlot_;
    std::string revision_;
    Morvant::Utility::DateTime userCreateAt_;
    std::int32_t downloadPhaseEvaluator_ = 0;
    StatisticTable statistics_;
};

}  // namespace Project
