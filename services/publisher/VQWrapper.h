#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/publisher/PropertyValue.h"
#include "services/publisher/VQConfig.h"

namespace jni {
class AndroidJavaObject;
}

namespace Com::Hollowmar::DataAcqu {
class VQDataAnalytics;
}

namespace Com::Hollowmar::DataAcqu::Wrapper {

// The publisher's Java analytics SDK reached through the engine's Java interop. Upper-case
// entries apply the advisory checks and call the lower-case operations, which make the Java
// calls. Java errors reach the caller (except when building a JSON object argument). Main
// thread only.
class VQWrapper {
public:
    VQWrapper() = delete;

    static constexpr std::string_view JSON_CLASS = "org.json.JSONObject";
    static constexpr std::string_view kAgentClass = "com.hollowmar.sdk.dataacqu.VQDataAgent";
    static constexpr std::string_view kEngineApiClass = "com.hollowmar.engin.ThinkingGameEngineApi";

    static void EnableLog(bool enable);
    static void DebugDevice();
    static void SetAppReg(bool isMainland);
    // Records the first started app as the default, then starts the app.
    static void ShareInstance(const VQConfig& config, VQDataAnalytics* facade, bool initRequired = false);
    static void Login(const std::string& accountId, const std::string& appId);
    static void Track(const std::optional<std::string>& eventName, const PropertyMapPtr& properties, const std::string& appId);
    static void Flush(const std::string& appId);
    static void SetSuperProperties(const PropertyMapPtr& superProperties, const std::string& appId);
    static void UnsetSuperProperty(const std::optional<std::string>& superPropertyName, const std::string& appId);
    static void ClearSuperProperty(const std::string& appId);
    [[nodiscard]] static PropertyMapPtr GetSuperProperties(const std::string& appId);
    static void UserSet(const PropertyMapPtr& properties, const std::string& appId);
    static void UserSetOnce(const PropertyMapPtr& properties, const std::string& appId);
    static void UserAdd(const PropertyMapPtr& properties, const std::string& appId);
    static void UserAppend(const PropertyMapPtr& properties, const std::string& appId);
    static void UserUniqAppend(const PropertyMapPtr& properties, const std::string& appId);
    static void UserUnset(const PropertyMapPtr& properties, const std::string& appId);
    [[nodiscard]] static std::string GetVqFid(const std::string& appId);
    [[nodiscard]] static std::string GetVqBid(const std::string& appId);
    [[nodiscard]] static std::int32_t GetVqActiviteDays(const std::string& appId);
    [[nodiscard]] static std::int64_t GetVqFirstStartTime(const std::string& appId);
    [[nodiscard]] static std::string GetGeo(const std::string& appId);

    static void enableLog(bool enable);
    static void debugDevice();
    static void setAppReg(bool isMainland);
    static void init(const VQConfig& config);
    static void exitAcquApp(const std::string& appId);
    static void getRegion(const std::string& appId);
    [[nodiscard]] static jni::AndroidJavaObject getInstance(const std::string& appId);
    static void login(const std::string& uniqueId, const std::string& appId);
    static void flush(const std::string& appId);
    static void track(const std::optional<std::string>& eventName, const PropertyMapPtr& properties, const std::string& appId);
    static void userSet(const PropertyMapPtr& properties, const std::string& appId);
    static void userSetOnce(const PropertyMapPtr& properties, const std::string& appId);
    static void userAdd(const PropertyMapPtr& properties, const std::string& appId);
    static void userAppend(const PropertyMapPtr& properties, const std::string& appId);
    static void userUniqAppend(const PropertyMapPtr& properties, const std::string& appId);
    static void userUnset(const PropertyMapPtr& properties, const std::string& appId);
    static void setSuperProperties(const PropertyMapPtr& superProperties, const std::string& appId);
    static void unsetSuperProperty(const std::optional<std::string>& superPropertyName, const std::string& appId);
    static void clearSuperProperty(const std::string& appId);
    [[nodiscard]] static PropertyMapPtr getSuperProperties(const std::string& appId);
    [[nodiscard]] static std::string getVQDataFid(const std::string& appId);
    [[nodiscard]] static std::string getBid(const std::string& appId);
    [[nodiscard]] static std::int32_t getActiviteDays(const std::string& appId);
    [[nodiscard]] static std::int64_t getFirstStartTime(const std::string& appId);
    [[nodiscard]] static std::string getGeo(const std::string& appId);

    // A Java JSONObject of the map's JSON text; a null handle for a missing map or when Java
    // refuses the text (warned through VQLog).
    [[nodiscard]] static jni::AndroidJavaObject getJSONObject(const PropertyMapPtr& map);
    [[nodiscard]] static std::string serilize(const PropertyMapPtr& map);
    [[nodiscard]] static PropertyMapPtr getFinalEventProperties(const PropertyMapPtr& properties);
    // A java.util.Date of the date (a local date is taken as device-local time).
    [[nodiscard]] static jni::AndroidJavaObject getDate(const Morvant::Utility::DateTime& date);
    // Milliseconds since 1970-01-01 00:00 UTC, truncated toward zero.
    [[nodiscard]] static std::int64_t DateToJavaMilliseconds(const Morvant::Utility::DateTime& date);
    [[nodiscard]] static const std::optional<std::string>& getDefaultAppId();
    static void AddDictionary(PropertyMap& originalDic, const PropertyMap& subDic);

    // Tests: forgets the handles and the default app id.
    static void Reset();
};

}  // namespace Com::Hollowmar::DataAcqu::Wrapper

namespace Com::Hollowmar::DataAcqu {
using Wrapper::VQWrapper;
}
