/*
 * Turns analytics calls into Java calls on the publisher's SDK. A public entry checks its
 * arguments, then its lower-case counterpart finds the Java instance for the app id through
 * getInstance, converts property maps to JSON text or a JSONObject, and makes the call. One shared
 * BridgeState holds the Java handles, made on demand, and the default app id, which stands in for
 * an empty or unknown id. ShareInstance should come first, because it records that default and
 * starts the SDK for the app.
 */
#include "services/publisher/VQWrapper.h"

#include <ctime>
#include <memory>

#include "platform/sdk/bridge/AndroidJava.h"
#include "services/publisher/VQLog.h"
#include "services/publisher/VQMiniJson.h"
#include "services/publisher/VQPropertiesChecker.h"

namespace Com::Hollowmar::DataAcqu::Wrapper {

namespace {

using jni::AndroidJavaClass;
using jni::AndroidJavaObject;

// The pointers stay empty until Handles() fills them; default_appId and facade are set by
// ShareInstance.
struct BridgeState {
    std::unique_ptr<AndroidJavaClass> sdkClass;
    std::unique_ptr<AndroidJavaObject> engineAPIInstance;
    std::optional<std::string> default_appId;
    VQDataAnalytics* facade = nullptr;
};

// A function-local static is built on the first call, so it does not depend on the initialization
// order of other static objects.
BridgeState& State() {
    static BridgeState state;
    return state;
}

// The handles, made on first use (the Java SDK classes must be present then).
BridgeState& Handles() {
    BridgeState& state = State();
    // Each handle is tested separately: if making the second one throws, the first is kept and the
    // next call tries just the second.
    if (!state.sdkClass) state.sdkClass = std::make_unique<AndroidJavaClass>(std::string(VQWrapper::kAgentClass));
    if (!state.engineAPIInstance) state.engineAPIInstance = std::make_unique<AndroidJavaObject>(std::string(VQWrapper::kEngineApiClass));
    return state;
}

// Asked for at each use instead of being cached, because Android can destroy an activity and
// create a new one while the process lives.
AndroidJavaObject CurrentActivity() {
    AndroidJavaClass player{std::string(jni::JavaBridge::kPlayerClass)};
    return player.GetStatic<AndroidJavaObject>("currentActivity");
}

// With "a1" as default, "" becomes "a1" and "b2" stays "b2". Before a default is recorded, an
// empty id stays empty.
std::string AppIdOrDefault(const std::string& appId) {
    return appId.empty() ? State().default_appId.value_or(std::string()) : appId;
}

// Builds the argument for the engine API calls, such as {"appId":"a1"}.
std::string AppIdJson(const std::string& appId) {
    auto map = NewPropertyMap();
    map->set("appId", AppIdOrDefault(appId));
    return VQMiniJson::Serialize(PropertyValue(map));
}

}  // namespace

void VQWrapper::EnableLog(bool enable) { enableLog(enable); }
void VQWrapper::DebugDevice() { debugDevice(); }
void VQWrapper::SetAppReg(bool isMainland) { setAppReg(isMainland); }

void VQWrapper::ShareInstance(const VQConfig& config, VQDataAnalytics* facade, bool /*initRequired*/) {
    // The first non-empty id stays the default: starting "a1" and then "b2" keeps "a1", while an
    // empty default is replaced at the next start. It is stored before init, so it remains even if
    // init throws.
    if (!State().default_appId || State().default_appId->empty()) State().default_appId = config.appId;
    State().facade = facade;
    init(config);
}

void VQWrapper::Login(const std::string& accountId, const std::string& appId) { login(accountId, appId); }

// The check results are dropped on purpose: they serve to warn, and the event is sent either way.
void VQWrapper::Track(const std::optional<std::string>& eventName, const PropertyMapPtr& properties, const std::string& appId) {
    (void)VQPropertiesChecker::CheckString(eventName);
    (void)VQPropertiesChecker::CheckProperties(properties.get());
    track(eventName, properties, appId);
}

void VQWrapper::Flush(const std::string& appId) { flush(appId); }

void VQWrapper::SetSuperProperties(const PropertyMapPtr& superProperties, const std::string& appId) {
    (void)VQPropertiesChecker::CheckProperties(superProperties.get());
    setSuperProperties(superProperties, appId);
}

void VQWrapper::UnsetSuperProperty(const std::optional<std::string>& name, const std::string& appId) {
    (void)VQPropertiesChecker::CheckString(name);
    unsetSuperProperty(name, appId);
}

void VQWrapper::ClearSuperProperty(const std::string& appId) { clearSuperProperty(appId); }
PropertyMapPtr VQWrapper::GetSuperProperties(const std::string& appId) { return getSuperProperties(appId); }

// Generates the six user-property entries, which differ just in their name and the operation they
// forward to.
#define BG_CHECKED_USER_ENTRY(Entry, operation)                                         \
    void VQWrapper::Entry(const PropertyMapPtr& properties, const std::string& appId) { \
        (void)VQPropertiesChecker::CheckProperties(properties.get());                  \
        operation(properties, appId);                                                   \
    }
BG_CHECKED_USER_ENTRY(UserSet, userSet)
BG_CHECKED_USER_ENTRY(UserSetOnce, userSetOnce)
BG_CHECKED_USER_ENTRY(UserAdd, userAdd)
BG_CHECKED_USER_ENTRY(UserAppend, userAppend)
BG_CHECKED_USER_ENTRY(UserUniqAppend, userUniqAppend)
BG_CHECKED_USER_ENTRY(UserUnset, userUnset)
#undef BG_CHECKED_USER_ENTRY

std::string VQWrapper::GetVqFid(const std::string& appId) { return getVQDataFid(appId); }
std::string VQWrapper::GetVqBid(const std::string& appId) { return getBid(appId); }
std::int32_t VQWrapper::GetVqActiviteDays(const std::string& appId) { return getActiviteDays(appId); }
std::int64_t VQWrapper::GetVqFirstStartTime(const std::string& appId) { return getFirstStartTime(appId); }
std::string VQWrapper::GetGeo(const std::string& appId) { return getGeo(appId); }

// A static call that needs no app instance, so it works before ShareInstance. Handles() still
// creates both handles, so both Java classes must be present.
void VQWrapper::enableLog(bool enable) { Handles().sdkClass->CallStatic("setLogSwitch", enable); }
void VQWrapper::debugDevice() { Handles().sdkClass->CallStatic("deBugDevice"); }

void VQWrapper::setAppReg(bool isMainland) {
    VQLog::d(std::string("Android setAppReg : ") + (isMainland ? "True" : "False"));
}

void VQWrapper::init(const VQConfig& config) {
    VQLog::d("[VQWrapper] Android init start =>");
    AndroidJavaObject activity = CurrentActivity();
    auto map = NewPropertyMap();
    map->set("appId", config.appId);
    map->set("serverUrl", config.serverUrl);
    // The key is left out for an unnamed app instead of being sent as an empty text.
    if (config.name() && !config.name()->empty()) map->set("instanceName", *config.name());
    const std::string json = VQMiniJson::Serialize(PropertyValue(map));
    VQLog::d("[VQWrapper] Android init config" + json);
    // Starting goes through the engine API object with a JSON text, whereas getInstance later
    // looks the app up through the agent class with a plain id.
    Handles().engineAPIInstance->Call("sharedInstance", activity, json);
}

void VQWrapper::exitAcquApp(const std::string& appId) { Handles().engineAPIInstance->Call("exitAcquApp", AppIdJson(appId)); }
void VQWrapper::getRegion(const std::string& appId) { Handles().engineAPIInstance->Call("getRegion", AppIdJson(appId)); }

// Looks the instance up in Java on each call and never returns a null handle, so callers can chain
// a call on the result directly.
AndroidJavaObject VQWrapper::getInstance(const std::string& appId) {
    AndroidJavaObject activity = CurrentActivity();
    const std::string id = AppIdOrDefault(appId);
    AndroidJavaObject instance = Handles().sdkClass->CallStatic<AndroidJavaObject>("sharedInstance", activity, id);
    // An id the SDK gives no instance for falls back to the default app: with default "a1", a call
    // for "zz" asks for "zz", then "a1", and is carried out on "a1".
    if (!instance)
        instance = Handles().sdkClass->CallStatic<AndroidJavaObject>("sharedInstance", activity, State().default_appId.value_or(std::string()));
    if (!instance) throw jni::AndroidJavaException("java.lang.NullPointerException", "no publisher SDK instance for app " + id);
    return instance;
}

void VQWrapper::login(const std::string& uniqueId, const std::string& appId) { getInstance(appId).Call("login", uniqueId, "Engine"); }
void VQWrapper::flush(const std::string& appId) { getInstance(appId).Call("flush"); }

void VQWrapper::track(const std::optional<std::string>& eventName, const PropertyMapPtr& properties, const std::string& appId) {
    // Resolved before the JSON is built, so a missing instance throws before any conversion work.
    AndroidJavaObject instance = getInstance(appId);
    AndroidJavaObject json = getJSONObject(getFinalEventProperties(properties));
    // A missing name must reach Java as null, not as an empty text, hence the two calls.
    if (eventName) instance.Call("trackEvent", *eventName, json);
    else instance.Call("trackEvent", nullptr, json);
}

// This and the next two operations pass JSON text; the append, unset and super-property ones pass
// a JSONObject. Java methods are found by their signature, so the two forms cannot be swapped
// freely. For a missing map, the text form sends a serialized empty value and the object form a
// null handle.
void VQWrapper::userSet(const PropertyMapPtr& p, const std::string& appId) { getInstance(appId).Call("userSet", serilize(p)); }
void VQWrapper::userSetOnce(const PropertyMapPtr& p, const std::string& appId) { getInstance(appId).Call("userSetOnce", serilize(p)); }
void VQWrapper::userAdd(const PropertyMapPtr& p, const std::string& appId) { getInstance(appId).Call("userAdd", serilize(p)); }
void VQWrapper::userAppend(const PropertyMapPtr& p, const std::string& appId) { getInstance(appId).Call("userAppend", getJSONObject(p)); }
void VQWrapper::userUniqAppend(const PropertyMapPtr& p, const std::string& appId) {
    getInstance(appId).Call("userUnIqAppend", getJSONObject(p));
}
void VQWrapper::userUnset(const PropertyMapPtr& p, const std::string& appId) { getInstance(appId).Call("user_unset", getJSONObject(p)); }
void VQWrapper::setSuperProperties(const PropertyMapPtr& p, const std::string& appId) {
    getInstance(appId).Call("setSuperProps", getJSONObject(p));
}

void VQWrapper::unsetSuperProperty(const std::optional<std::string>& name, const std::string& appId) {
    AndroidJavaObject instance = getInstance(appId);
    if (name) instance.Call("unsetSuperPro", *name);
    else instance.Call("unsetSuperPro", nullptr);
}

void VQWrapper::clearSuperProperty(const std::string& appId) { getInstance(appId).Call("clearSuperProps"); }

// The Java object is brought over as text and parsed again, so the result is a separate map:
// changing it does not change the SDK's super properties.
PropertyMapPtr VQWrapper::getSuperProperties(const std::string& appId) {
    AndroidJavaObject properties = getInstance(appId).Call<AndroidJavaObject>("getSuperProps");
    if (!properties) return nullptr;
    // Read as optional because JSONObject.toString() may return null when it cannot encode its
    // contents.
    const std::optional<std::string> text = properties.Call<std::optional<std::string>>("toString");
    if (!text) return nullptr;
    // The parser takes the first character as the opening brace without checking, which suits the
    // text of a JSONObject. A ParseError passes on to the caller.
    return VQMiniJson::Parser::Parse(*text);
}

std::string VQWrapper::getVQDataFid(const std::string& appId) { return getInstance(appId).Call<std::string>("getVQDataFid"); }
std::string VQWrapper::getBid(const std::string& appId) { return getInstance(appId).Call<std::string>("getBid"); }
std::int32_t VQWrapper::getActiviteDays(const std::string& appId) { return getInstance(appId).Call<std::int32_t>("getActiviteDays"); }
std::int64_t VQWrapper::getFirstStartTime(const std::string& appId) { return getInstance(appId).Call<std::int64_t>("getFirstStartTime"); }
std::string VQWrapper::getGeo(const std::string& appId) { return getInstance(appId).Call<std::string>("getGeo"); }

AndroidJavaObject VQWrapper::getJSONObject(const PropertyMapPtr& map) {
    if (!map) return AndroidJavaObject();
    // Serialized outside the try block, so an error in writing the text reaches the caller, while
    // an error in building the Java object becomes a null handle.
    const std::string text = serilize(map);
    try {
        return AndroidJavaObject(std::string(JSON_CLASS), text);
    } catch (const std::exception& e) {
        if (VQLog::GetEnable()) VQLog::w(std::string("ThinkingAnalytics: unexpected exception: ") + e.what());
        return AndroidJavaObject();
    }
}

// A missing map is written as an empty PropertyValue.
std::string VQWrapper::serilize(const PropertyMapPtr& map) { return VQMiniJson::Serialize(map ? PropertyValue(map) : PropertyValue()); }

// Passes the same map on, neither copied nor extended.
PropertyMapPtr VQWrapper::getFinalEventProperties(const PropertyMapPtr& properties) {
    (void)VQPropertiesChecker::CheckProperties(properties.get());
    return properties;
}

std::int64_t VQWrapper::DateToJavaMilliseconds(const Morvant::Utility::DateTime& date) {
    // Milliseconds from 0001-01-01 to 1970-01-01.
    constexpr std::int64_t kUnixEpochMilliseconds = 62135596800000LL;
    // Right as it stands for a date that is not local, which is taken as UTC: 1970-01-02 00:00
    // gives 86400000.
    std::int64_t milliseconds = date.TotalMilliseconds() - kUnixEpochMilliseconds;
    // A local date needs the device's offset for that very day, so the C library converts it:
    // 1970-01-01 02:00 on a device at UTC+2 gives 0.
    if (date.Kind() == Morvant::Utility::DateTimeKind::Local) {
        std::tm fields{};
        // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
        fields.tm_year = date.Year() - 1900;
        fields.tm_mon = date.Month() - 1;
        fields.tm_mday = date.Day();
        fields.tm_hour = date.Hour();
        fields.tm_min = date.Minute();
        fields.tm_sec = date.Second();
        // A negative value lets mktime work out whether daylight saving time applies.
        fields.tm_isdst = -1;
        const std::time_t local = std::mktime(&fields);
        // mktime works in whole seconds, so the milliseconds are added back. If it answers -1, the
        // value computed without an offset is kept.
        if (local != static_cast<std::time_t>(-1)) milliseconds = static_cast<std::int64_t>(local) * 1000 + date.Millisecond();
    }
    return milliseconds;
}

AndroidJavaObject VQWrapper::getDate(const Morvant::Utility::DateTime& date) {
    return AndroidJavaObject("java.util.Date", DateToJavaMilliseconds(date));
}

// Refers to the shared state, so the text seen through it changes with a later ShareInstance or
// Reset.
const std::optional<std::string>& VQWrapper::getDefaultAppId() { return State().default_appId; }

// On a shared key the value from subDic wins.
void VQWrapper::AddDictionary(PropertyMap& originalDic, const PropertyMap& subDic) {
    if (&originalDic == &subDic) return;
    for (const auto& [key, value] : subDic) originalDic.set(key, value);
}

// Assigning a fresh state also releases both Java handles and clears the facade pointer.
void VQWrapper::Reset() { State() = BridgeState(); }

}  // namespace Com::Hollowmar::DataAcqu::Wrapper
