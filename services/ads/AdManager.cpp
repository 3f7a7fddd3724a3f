#include "services/ads/AdManager.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "platform/core/Time.h"
#include "services/publisher/VQDataAnalytics.h"

namespace Project {

namespace {

using Com::Hollowmar::DataAcqu::NewPropertyMap;
using Com::Hollowmar::DataAcqu::PropertyMapPtr;
using Com::Hollowmar::DataAcqu::PropertyValue;
using Com::Hollowmar::DataAcqu::VQDataAnalytics;
using Rewarded = maxsdk::MaxSdkCallbacks::Rewarded;

// Runs a one-shot callback and forgets it.
template <class Callback, class... Args>
void Once(Callback& callback, Args... args) {
    Callback call = std::move(callback);
    callback = nullptr;
    if (call) call(args...);
}

PropertyValue Optional(const std::optional<std::string>& text) { return text ? PropertyValue(*text) : PropertyValue(); }

// The served ad's keys, in report order.
void AddAdKeys(const PropertyMapPtr& properties, const maxsdk::AdInfo& adInfo) {
    properties->set("ulo_ad_source_id", adInfo.AdUnitIdentifier);
    properties->set("ulo_ad_type", adInfo.AdFormat);
    properties->set("ulo_ad_currency", maxsdk::MaxSdk::GetSdkConfiguration().CountryCode);
    properties->set("networkname", adInfo.NetworkName);
    properties->set("networkplacement", adInfo.NetworkPlacement);
}

}  // namespace

double AdManager::RetryDelaySeconds(int retryAttempt) { return std::pow(2.0, std::min(6, retryAttempt)); }

double AdManager::RoundSeconds(double seconds) {
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(seconds * 10.0) / 10.0;
    std::fesetround(previous);
    return rounded;
}

void AdManager::Initialize(std::vector<std::string> adUnitIds, PaidCallback onPaid) {
    if (isInitialized_) return;
    adUnitIds_ = std::move(adUnitIds);
    onPaid_ = std::move(onPaid);
    engine::Ref<AdManager> self(this);
    auto bind = [self](auto method) {
        return [self, method](const auto&... args) {
            if (AdManager* manager = self.get()) (manager->*method)(args...);
        };
    };
    subscriptions_.clear();
    subscriptions_.push_back(Rewarded::OnAdLoadedEvent().Subscribe(bind(&AdManager::OnAdLoaded)));
    subscriptions_.push_back(Rewarded::OnAdLoadFailedEvent().Subscribe(bind(&AdManager::OnAdLoadFailed)));
    subscriptions_.push_back(Rewarded::OnAdDisplayedEvent().Subscribe([self](const std::string&, const maxsdk::AdInfo&) {
        if (AdManager* manager = self.get()) manager->timerStart_ = engine::WallClock::UtcNow();
    }));
    subscriptions_.push_back(Rewarded::OnAdClickedEvent().Subscribe([](const std::string&, const maxsdk::AdInfo&) {}));
    subscriptions_.push_back(Rewarded::OnAdRevenuePaidEvent().Subscribe([self](const std::string& adUnitId, const maxsdk::AdInfo& adInfo) {
        AdManager* manager = self.get();
        if (manager && manager->onPaid_) manager->onPaid_(manager->placement_, adUnitId, adInfo);
    }));
    subscriptions_.push_back(Rewarded::OnAdHiddenEvent().Subscribe(bind(&AdManager::OnAdHidden)));
    subscriptions_.push_back(Rewarded::OnAdDisplayFailedEvent().Subscribe(bind(&AdManager::OnAdDisplayFailed)));
    subscriptions_.push_back(Rewarded::OnAdReceivedRewardEvent().Subscribe(bind(&AdManager::OnAdReceivedReward)));
    isInitialized_ = true;
    LoadRewardedAd();
}

bool AdManager::CanShow() {
    if (IsAdReady()) return true;
    LoadRewardedAd();
    return false;
}

bool AdManager::IsAdReady() const { return maxsdk::MaxSdk::IsRewardedAdReady(AdUnit()); }

bool AdManager::ShowAd(std::string placement, std::function<void(bool)> onSuccess, std::function<void(bool)> onRewardEarned,
                       std::function<void()> onFailed) {
    placement_ = std::move(placement);
    onSuccess_ = std::move(onSuccess);
    onRewardEarned_ = std::move(onRewardEarned);
    onFailed_ = std::move(onFailed);
    maxsdk::MaxSdk::ShowRewardedAd(AdUnit());
    return true;
}

void AdManager::LoadRewardedAd() { maxsdk::MaxSdk::LoadRewardedAd(AdUnit()); }

void AdManager::Update() {
    const double now = engine::Time::time();
    std::size_t due = 0;
    for (const double at : reloadsDue_) due += at <= now ? 1 : 0;
    if (due == 0) return;
    reloadsDue_.erase(std::remove_if(reloadsDue_.begin(), reloadsDue_.end(), [now](double at) { return at <= now; }), reloadsDue_.end());
    for (std::size_t i = 0; i < due; ++i) LoadRewardedAd();
}

void AdManager::OnDestroyed() {
    subscriptions_.clear();
    reloadsDue_.clear();
    Singleton::OnDestroyed();
}

double AdManager::SecondsSinceTimerStart() const {
    return std::chrono::duration<double>(engine::WallClock::UtcNow() - timerStart_).count();
}

void AdManager::OnAdLoaded(const std::string& adUnitId, const maxsdk::AdInfo& adInfo) {
    auto properties = NewPropertyMap();
    properties->set("retrycount", retryAttempt_);
    properties->set("ulo_ad_union_type", Optional(placement_));
    AddAdKeys(properties, adInfo);
    properties->set("is_ready", maxsdk::MaxSdk::IsRewardedAdReady(adUnitId));
    VQDataAnalytics::Track(std::string("ulo_ad_load"), properties, "");
    retryAttempt_ = 0;
}

void AdManager::OnAdLoadFailed(const std::string& adUnitId, const maxsdk::ErrorInfo& errorInfo) {
    ++retryAttempt_;
    auto properties = NewPropertyMap();
    properties->set("retrycount", retryAttempt_);
    properties->set("ulo_ad_union_type", Optional(placement_));
    properties->set("is_ready", maxsdk::MaxSdk::IsRewardedAdReady(adUnitId));
    properties->set("errormessage", errorInfo.Message);
    properties->set("error", errorInfo.AdLoadFailureInfo);
    VQDataAnalytics::Track(std::string("ulo_ad_load"), properties, "");
    reloadsDue_.push_back(engine::Time::time() + RetryDelaySeconds(retryAttempt_));
}

void AdManager::OnAdHidden(const std::string&, const maxsdk::AdInfo& adInfo) {
    Once(onSuccess_, false);
    auto properties = NewPropertyMap();
    properties->set("ulo_ad_union_type", Optional(placement_));
    AddAdKeys(properties, adInfo);
    properties->set("consumetime", RoundSeconds(SecondsSinceTimerStart()));
    VQDataAnalytics::Track(std::string("ulo_ad_exit"), properties, "");
    VQDataAnalytics::UserAdd("cumulate_ad_time", PropertyValue(RoundSeconds(SecondsSinceTimerStart())), "");
    LoadRewardedAd();
}

void AdManager::OnAdDisplayFailed(const std::string&, const maxsdk::ErrorInfo&, const maxsdk::AdInfo&) {
    Once(onFailed_);
    LoadRewardedAd();
}

void AdManager::OnAdReceivedReward(const std::string&, const maxsdk::Reward& reward, const maxsdk::AdInfo& adInfo) {
    Once(onRewardEarned_, true);
    auto properties = NewPropertyMap();
    properties->set("ulo_ad_union_type", Optional(placement_));
    AddAdKeys(properties, adInfo);
    properties->set("label", reward.Label);
    properties->set("amount", reward.Amount);
    properties->set("consumetime", RoundSeconds(SecondsSinceTimerStart()));
    VQDataAnalytics::Track(std::string("ulo_ad_received"), properties, "");
    VQDataAnalytics::UserAdd("total_ads_count", PropertyValue(1), "");
}

}  // namespace Project
