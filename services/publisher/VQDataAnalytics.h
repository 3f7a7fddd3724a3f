#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "services/publisher/PropertyValue.h"
#include "services/publisher/UloIapProps.h"
#include "services/publisher/VQDataAnalyticsTypes.h"

namespace Com::Hollowmar::DataAcqu {

// The only entry to the publisher's analytics SDK: static operations plus the facade component
// on the kept-alive object "VQAnalytics", which receives the SDK's callback messages. Calls
// that change state before the start are recorded and replayed, in order, at the end of the
// start; afterwards everything goes to the bridge (VQWrapper). An empty app id selects the
// first app started. Main thread only.
class VQDataAnalytics : public engine::Behaviour, public VQDataAnalyticsTypes {
public:
    static constexpr std::string_view kObjectName = "VQAnalytics";
    static constexpr std::string_view kCallbackMethod = "OnSdkCallback";
    static constexpr std::string_view VERSION_ULO_ANDROID = "5.0.52";
    static constexpr std::string_view VERSION_ULO_IOS = "5.2.7";

    using RegionCallBack = std::function<void(bool isSuccess, std::int32_t code, const std::string& geo)>;
    using Exit = std::function<void()>;

    // Settings of the component.
    bool startManually = true;
    bool enableLog = false;
    NetworkType networkType = NetworkType::DEFAULT;
    std::vector<Token> tokens{Token()};

    // Start. Throws std::invalid_argument for a missing app id (before anything starts).
    static void StartVQAnalytics(const std::optional<std::string>& appId, const std::string& serverUrl = "");
    static void StartVQAnalytics(const Token& token);
    // Without a list, the facade component's tokens.
    static void StartVQAnalytics(const std::optional<std::vector<Token>>& tokens = std::nullopt);

    // Recorded before the start, forwarded after it.
    static void Login(const std::string& account, const std::string& appId = "");
    static void Track(const std::optional<std::string>& eventName, const PropertyMapPtr& properties = nullptr, const std::string& appId = "");
    static void Flush(const std::string& appId = "");
    static void SetSuperProperties(const PropertyMapPtr& superProperties, const std::string& appId = "");
    static void UnsetSuperProperty(const std::optional<std::string>& property, const std::string& appId = "");
    static void ClearSuperProperties(const std::string& appId = "");
    static void UserSet(const PropertyMapPtr& properties, const std::string& appId = "");
    static void UserSetOnce(const PropertyMapPtr& properties, const std::string& appId = "");
    static void UserAdd(const PropertyMapPtr& properties, const std::string& appId = "");
    static void UserAdd(const std::string& property, PropertyValue value, const std::string& appId = "");
    static void UserAppend(const PropertyMapPtr& properties, const std::string& appId = "");
    static void UserUniqAppend(const PropertyMapPtr& properties, const std::string& appId = "");
    // Forwarded as a map of each name to true; a repeated name is an error, no name sends nothing.
    static void UserUnset(const std::shared_ptr<std::vector<std::string>>& properties, const std::string& appId = "");
    static void UserUnset(const std::string& property, const std::string& appId = "");

    // Never recorded.
    static void EnableLog(bool enable, const std::string& appId = "");
    static void DebugDevice();
    static void SetAppReg(bool isMainland);
    static void SetExitCallBack(Exit call);
    static void setRegionCallBack(RegionCallBack call);
    [[nodiscard]] static std::string GetLocalRegion();

    // None (or -1) before the start.
    [[nodiscard]] static std::optional<std::string> GetFid(const std::string& appId = "");
    [[nodiscard]] static std::optional<std::string> GetBid(const std::string& appId = "");
    [[nodiscard]] static std::int32_t GetActiviteDays(const std::string& appId = "");
    [[nodiscard]] static std::int64_t GetFirstStartTime(const std::string& appId = "");
    [[nodiscard]] static std::optional<std::string> GetGeo(const std::string& appId = "");
    [[nodiscard]] static PropertyMapPtr GetSuperProperties(const std::string& appId = "");

    // "ulo_ad" and "ulo_iap" reports to the default app. The keys are added to the caller's map
    // (a new one when none); a key it already holds is an error and nothing is tracked.
    static void TrackAdLoadEvent(const std::string& ulo_ad_union_type, const std::string& ulo_ad_placement_id,
                                 const std::string& ulo_ad_source_id, const std::string& ulo_ad_type,
                                 const std::string& ulo_advertiser_type, PropertyMapPtr properties = nullptr);
    static void TrackAdShowEvent(const std::string& ulo_ad_union_type, const std::string& ulo_ad_placement_id,
                                 const std::string& ulo_ad_source_id, const std::string& ulo_ad_type,
                                 const std::string& ulo_advertiser_type, std::int32_t ulo_ad_ecpm, const std::string& ulo_ad_currency,
                                 PropertyMapPtr properties = nullptr);
    static void TrackAdClickEvent(const std::string& ulo_ad_union_type, const std::string& ulo_ad_placement_id,
                                  const std::string& ulo_ad_source_id, const std::string& ulo_ad_type,
                                  const std::string& ulo_advertiser_type, std::int32_t ulo_ad_ecpm, const std::string& ulo_ad_currency,
                                  PropertyMapPtr properties = nullptr);
    static void TrackAdPlayStartEvent(const std::string& ulo_ad_union_type, const std::string& ulo_ad_placement_id,
                                      const std::string& ulo_ad_source_id, const std::string& ulo_ad_type,
                                      const std::string& ulo_advertiser_type, std::int32_t ulo_ad_ecpm,
                                      const std::string& ulo_ad_currency, PropertyMapPtr properties = nullptr);
    static void TrackAdPlayEndEvent(const std::string& ulo_ad_union_type, const std::string& ulo_ad_placement_id,
                                    const std::string& ulo_ad_source_id, const std::string& ulo_ad_type,
                                    const std::string& ulo_advertiser_type, std::int32_t ulo_ad_ecpm, const std::string& ulo_ad_currency,
                                    std::int32_t ulo_ad_duration, bool ulo_ad_isplayover, PropertyMapPtr properties = nullptr);
    static void TrackPayEvent(Bean::UloIapProps& iapProps);
    static void TrackPayEvent(std::int32_t ulo_pay_amount, const std::string& ulo_pay_type, const std::string& ulo_orderid,
                              std::int32_t ulo_order_type, const std::string& ulo_pay_reason, const std::string& ulo_pay_method,
                              std::int32_t ulo_pay_status, PropertyMapPtr properties = nullptr);

    // The SDK's callback message: {"JSON_TAG_CallbackType", "JSON_TAG_Code", "JSON_TAG_Data"}.
    void OnSdkCallback(const std::string& jsonResult);

    // The registered facade component (none before one wakes).
    [[nodiscard]] static VQDataAnalytics* Facade();
    [[nodiscard]] static bool trackingEnabled();
    [[nodiscard]] static std::size_t cachedCallCount();
    // Tests: back to the state before first use.
    static void Reset();

    void Awake() override;

    static void Reflect(engine::TypeBuilder<VQDataAnalytics>& type);

private:
    static void FlushEventCaches();
};

}  // namespace Com::Hollowmar::DataAcqu
