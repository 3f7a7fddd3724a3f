#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/standin/StandIn.h"

// The ad mediation SDK (rewarded ads), as an in-process stand-in scripted by tests. Callbacks
// arrive on the main thread, never during the call that causes them. Main thread only.
namespace maxsdk {

struct SdkConfiguration {
    std::string CountryCode = "US";
    bool IsSuccessfullyInitialized = true;
};

struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat = "REWARDED";
    std::string NetworkName = "AppLovin";
    std::string NetworkPlacement = "rewarded_default";
    std::string Placement;
    double Revenue = 0.01;
};

struct ErrorInfo {
    int Code = -1;
    std::string Message;
    std::string AdLoadFailureInfo;
};

struct Reward {
    std::string Label = "coins";
    int Amount = 1;
};

class MaxSdkCallbacks {
public:
    [[nodiscard]] static standin::Event<const SdkConfiguration&>& OnSdkInitializedEvent();

    class Rewarded {
    public:
        using AdEvent = standin::Event<const std::string&, const AdInfo&>;
        [[nodiscard]] static AdEvent& OnAdLoadedEvent();
        [[nodiscard]] static standin::Event<const std::string&, const ErrorInfo&>& OnAdLoadFailedEvent();
        [[nodiscard]] static AdEvent& OnAdDisplayedEvent();
        [[nodiscard]] static AdEvent& OnAdClickedEvent();
        [[nodiscard]] static AdEvent& OnAdRevenuePaidEvent();
        [[nodiscard]] static AdEvent& OnAdHiddenEvent();
        [[nodiscard]] static standin::Event<const std::string&, const ErrorInfo&, const AdInfo&>& OnAdDisplayFailedEvent();
        [[nodiscard]] static standin::Event<const std::string&, const Reward&, const AdInfo&>& OnAdReceivedRewardEvent();
    };
};

class MaxSdk {
public:
    struct Script {
        SdkConfiguration configuration;
        standin::Answer initialize;  // the delay before the started notice
        standin::Answer load;        // Failure: load failed with the error text
        // Success: displayed, revenue, reward, hidden; Cancel: displayed, revenue, hidden
        // (closed early, no reward); Failure: failed to display.
        standin::Answer show;
        AdInfo ad;
        Reward reward;
    };

    static void SetVerboseLogging(bool enabled);
    static void SetCreativeDebuggerEnabled(bool enabled);
    static void InitializeSdk(std::vector<std::string> adUnitIds = {});
    [[nodiscard]] static bool IsInitialized();
    [[nodiscard]] static SdkConfiguration GetSdkConfiguration();
    static void SetUserId(std::string userId);

    static void LoadRewardedAd(std::string adUnitId);
    [[nodiscard]] static bool IsRewardedAdReady(const std::string& adUnitId);
    // Shows the loaded ad; without one the display fails.
    static void ShowRewardedAd(std::string adUnitId, std::optional<std::string> placement = {},
                               std::optional<std::string> customData = {});

    static Script& script();
    static standin::CallLog& calls();
    // Clears the script, the calls, the loaded ads and every registered callback.
    static void Reset();
};

}  // namespace maxsdk
