#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/WallClock.h"
#include "platform/sdk/ads/MaxSdk.h"

namespace Project {

// Rewarded video ads of the first ad unit: one ad kept loaded, failed loads retried after 2, 4,
// ..., 64 s of game time, each show's outcome handed to its callbacks once, and the ad events
// reported to the publisher's SDK. Inert until Initialize. Main thread only.
class AdManager : public Singleton<AdManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.AdManager";
    using PaidCallback = std::function<void(const std::optional<std::string>& placement, const std::string& adUnitId, const maxsdk::AdInfo& adInfo)>;

    // Ignored once initialized. The list must hold at least one id.
    void Initialize(std::vector<std::string> adUnitIds, PaidCallback onPaid);
    // True when an ad is ready; otherwise starts a load and answers false.
    bool CanShow();
    [[nodiscard]] bool IsAdReady() const;
    // Replaces the callbacks of an earlier show still pending; always true.
    bool ShowAd(std::string placement, std::function<void(bool)> onSuccess, std::function<void(bool)> onRewardEarned,
                std::function<void()> onFailed);

    [[nodiscard]] bool isInitialized() const noexcept { return isInitialized_; }
    [[nodiscard]] int retryAttempt() const noexcept { return retryAttempt_; }
    // Game times at which delayed reloads are due.
    [[nodiscard]] const std::vector<double>& pendingReloads() const noexcept { return reloadsDue_; }
    // Seconds of the back-off after the n-th failed load in a row: 2^min(6, n).
    [[nodiscard]] static double RetryDelaySeconds(int retryAttempt);
    // Seconds rounded to one decimal, halves to even.
    [[nodiscard]] static double RoundSeconds(double seconds);

    // Runs the delayed reloads that are due (they die with the component).
    void Update() override;

    static void Reflect(engine::TypeBuilder<AdManager>& type) { type.Name(std::string(kTypeFullName)); }

protected:
    void OnDestroyed() override;

private:
    void LoadRewardedAd();
    [[nodiscard]] const std::string& AdUnit() const { return adUnitIds_[adUnitIdIndex_]; }
    [[nodiscard]] double SecondsSinceTimerStart() const;

    void OnAdLoaded(const std::string& adUnitId, const maxsdk::AdInfo& adInfo);
    void OnAdLoadFailed(const std::string& adUnitId, const maxsdk::ErrorInfo& errorInfo);
    void OnAdHidden(const std::string& adUnitId, const maxsdk::AdInfo& adInfo);
    void OnAdDisplayFailed(const std::string& adUnitId, const maxsdk::ErrorInfo& errorInfo, const maxsdk::AdInfo& adInfo);
    void OnAdReceivedReward(const std::string& adUnitId, const maxsdk::Reward& reward, const maxsdk::AdInfo& adInfo);

    bool isInitialized_ = false;
    std::vector<std::string> adUnitIds_;
    std::size_t adUnitIdIndex_ = 0;
    std::optional<std::string> placement_;
    std::function<void(bool)> onSuccess_;
    std::function<void(bool)> onRewardEarned_;
    std::function<void()> onFailed_;
    PaidCallback onPaid_;
    int retryAttempt_ = 0;
    engine::WallClock::TimePoint timerStart_ = engine::WallClock::UtcNow();
    std::vector<double> reloadsDue_;
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace Project
