/*
 * Plays a rewarded-ads SDK from a script: each request is logged, and its scripted answer is
 * delivered on the main thread as events to the subscribed handlers. One shared state holds the
 * script, the handlers, the ready ad units and the call log. An ad unit has to be loaded before it
 * is shown, and each show uses up the load.
 */
#include "platform/sdk/ads/MaxSdk.h"

#include <set>

namespace maxsdk {
namespace {

struct Callbacks {
    standin::Event<const SdkConfiguration&> initialized;
    MaxSdkCallbacks::Rewarded::AdEvent loaded, displayed, clicked, revenue, hidden;
    standin::Event<const std::string&, const ErrorInfo&> loadFailed;
    standin::Event<const std::string&, const ErrorInfo&, const AdInfo&> displayFailed;
    standin::Event<const std::string&, const Reward&, const AdInfo&> reward;
};

struct State {
    MaxSdk::Script script;
    Callbacks callbacks;
    bool initialized = false;
    std::set<std::string> ready;
    standin::CallLog calls;
};

State& Current() {
    static State state;
    return state;
}

// Starts from the script's ad as it is at the time of the call and puts in the unit's id. Without
// a placement the scripted one stays.
AdInfo AdFor(const std::string& adUnitId, std::optional<std::string> placement = {}) {
    AdInfo ad = Current().script.ad;
    ad.AdUnitIdentifier = adUnitId;
    if (placement) ad.Placement = *placement;
    return ad;
}

}  // namespace

// These accessors return references into the shared state, so a handler added through them is on
// the very event that is invoked later.
standin::Event<const SdkConfiguration&>& MaxSdkCallbacks::OnSdkInitializedEvent() { return Current().callbacks.initialized; }
MaxSdkCallbacks::Rewarded::AdEvent& MaxSdkCallbacks::Rewarded::OnAdLoadedEvent() { return Current().callbacks.loaded; }
standin::Event<const std::string&, const ErrorInfo&>& MaxSdkCallbacks::Rewarded::OnAdLoadFailedEvent() { return Current().callbacks.loadFailed; }
MaxSdkCallbacks::Rewarded::AdEvent& MaxSdkCallbacks::Rewarded::OnAdDisplayedEvent() { return Current().callbacks.displayed; }
MaxSdkCallbacks::Rewarded::AdEvent& MaxSdkCallbacks::Rewarded::OnAdClickedEvent() { return Current().callbacks.clicked; }
MaxSdkCallbacks::Rewarded::AdEvent& MaxSdkCallbacks::Rewarded::OnAdRevenuePaidEvent() { return Current().callbacks.revenue; }
MaxSdkCallbacks::Rewarded::AdEvent& MaxSdkCallbacks::Rewarded::OnAdHiddenEvent() { return Current().callbacks.hidden; }
standin::Event<const std::string&, const ErrorInfo&, const AdInfo&>& MaxSdkCallbacks::Rewarded::OnAdDisplayFailedEvent() {
    return Current().callbacks.displayFailed;
}
standin::Event<const std::string&, const Reward&, const AdInfo&>& MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent() {
    return Current().callbacks.reward;
}

void MaxSdk::SetVerboseLogging(bool enabled) { Current().calls.Record("SetVerboseLogging", {engine::Value(enabled)}); }
void MaxSdk::SetCreativeDebuggerEnabled(bool enabled) { Current().calls.Record("SetCreativeDebuggerEnabled", {engine::Value(enabled)}); }

void MaxSdk::InitializeSdk(std::vector<std::string> adUnitIds) {
    // Logs the number of ad units, not their ids.
    Current().calls.Record("InitializeSdk", {engine::Value(static_cast<int32_t>(adUnitIds.size()))});
    standin::DeliverOnMainThread(Current().script.initialize, [] {
        auto& s = Current();
        // Set before the event, so a handler that asks IsInitialized gets true. The script's
        // outcome is not looked at here: initialization is reported as done whatever it says.
        s.initialized = true;
        s.callbacks.initialized.Invoke(s.script.configuration);
    });
}

bool MaxSdk::IsInitialized() { return Current().initialized; }
SdkConfiguration MaxSdk::GetSdkConfiguration() { return Current().script.configuration; }
void MaxSdk::SetUserId(std::string userId) { Current().calls.Record("SetUserId", {engine::Value(std::move(userId))}); }

void MaxSdk::LoadRewardedAd(std::string adUnitId) {
    Current().calls.Record("LoadRewardedAd", {engine::Value(adUnitId)});
    // Taken at the time of the call, so a later change to the script does not alter how this load
    // ends. The ad's details are still read on delivery.
    const standin::Answer answer = Current().script.load;
    standin::DeliverOnMainThread(answer, [answer, adUnitId = std::move(adUnitId)] {
        auto& s = Current();
        if (answer.outcome == standin::Outcome::Success) {
            // Marked ready before the event, so a loaded handler can show the ad at once. Being a
            // set, it counts two loads of one unit as a single ready ad.
            s.ready.insert(adUnitId);
            s.callbacks.loaded.Invoke(adUnitId, AdFor(adUnitId));
        } else {
            s.callbacks.loadFailed.Invoke(adUnitId, ErrorInfo{204, answer.error, "No fill"});
        }
    });
}

bool MaxSdk::IsRewardedAdReady(const std::string& adUnitId) { return Current().ready.count(adUnitId) != 0; }

void MaxSdk::ShowRewardedAd(std::string adUnitId, std::optional<std::string> placement, std::optional<std::string> customData) {
    auto& s = Current();
    // Logged before the ready check, so refused shows appear too. A missing placement or custom
    // data is logged as an empty value, which keeps the argument positions fixed.
    s.calls.Record("ShowRewardedAd", {engine::Value(adUnitId), placement ? engine::Value(*placement) : engine::Value(),
                                      customData ? engine::Value(*customData) : engine::Value()});
    // The load is used up even if the show then fails. After one load of a unit, a first show
    // finds it ready and a second one does not.
    const bool ready = s.ready.erase(adUnitId) != 0;
    const AdInfo ad = AdFor(adUnitId, placement);
    const standin::Answer answer = s.script.show;
    if (!ready || answer.outcome == standin::Outcome::Failure) {
        // For an ad that is not ready, this message wins over the script's error.
        const std::string message = ready ? answer.error : "The ad is not ready";
        // Sent with a default answer instead of the scripted one, as that belongs to the viewing
        // itself.
        standin::DeliverOnMainThread(standin::Answer{}, [adUnitId, ad, message] {
            Current().callbacks.displayFailed.Invoke(adUnitId, ErrorInfo{-1, message, ""}, ad);
        });
        return;
    }
    // Displayed at once; the rest when the viewer is done (the answer's delay).
    standin::DeliverOnMainThread(standin::Answer{}, [adUnitId, ad] {
        Current().callbacks.displayed.Invoke(adUnitId, ad);
        Current().callbacks.revenue.Invoke(adUnitId, ad);
    });
    standin::DeliverOnMainThread(answer, [answer, adUnitId, ad] {
        auto& state = Current();
        // Only Success earns the reward, and it comes before the hidden event, so a hidden handler
        // can already know whether one was given.
        if (answer.outcome == standin::Outcome::Success) state.callbacks.reward.Invoke(adUnitId, state.script.reward, ad);
        state.callbacks.hidden.Invoke(adUnitId, ad);
    });
}

MaxSdk::Script& MaxSdk::script() { return Current().script; }
standin::CallLog& MaxSdk::calls() { return Current().calls; }

void MaxSdk::Reset() {
    auto& s = Current();
    s.script = Script{};
    // Fresh events drop every subscribed handler, so callers must subscribe again after a reset.
    s.callbacks = Callbacks{};
    s.initialized = false;
    s.ready.clear();
    s.calls.Clear();
}

}  // namespace maxsdk
