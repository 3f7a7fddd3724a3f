/*
 * Static entry points to the analytics wrapper that may be called before analytics has started.
 * Until then the tracking and user calls are stored as closures; StartVQAnalytics opens the gate,
 * starts the wrapper for each usable token and replays the stored calls in order. The ad and
 * purchase reports fill a property map and go through Track, so they are cached in the same way.
 * One shared state holds the facade component, the gate, the cache and the callbacks. Messages
 * from the SDK come back through OnSdkCallback, which picks a callback by type.
 */
#include "services/publisher/VQDataAnalytics.h"

#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/SystemInfo.h"
#include "services/publisher/VQConfig.h"
#include "services/publisher/VQLog.h"
#include "services/publisher/VQMiniJson.h"
#include "services/publisher/VQPublicConfig.h"
#include "services/publisher/VQWrapper.h"

namespace Com::Hollowmar::DataAcqu {

namespace {

// One postponed call: the name of the method and a closure that calls it again with the captured
// arguments.
struct CachedCall {
    std::string operation;
    std::function<void()> replay;
};

// The state behind all the static methods, kept in one struct so that Reset can put everything
// back by assigning a fresh one.
struct FacadeState {
    engine::Ref<VQDataAnalytics> facade;
    bool tracking_enabled = false;
    std::vector<CachedCall> eventCaches;
    VQDataAnalytics::RegionCallBack regionCall;
    VQDataAnalytics::Exit exitCall;
};

// Built on first use, so a static call made early in start-up still finds it constructed.
FacadeState& State() {
    static FacadeState state;
    return state;
}

// Before the start the call is recorded (its maps by reference) and false is answered.
bool Forwarding(std::string operation, std::function<void()> replay) {
    // True tells the caller to go on to the wrapper itself; the closure is then simply discarded.
    // A replayed closure calls the same public method again and leaves through this line, because
    // the gate is open by then.
    if (State().tracking_enabled) return true;
    State().eventCaches.push_back({std::move(operation), std::move(replay)});
    return false;
}

// Never overwrites: a key already present throws. Entries added before the clash stay in the map,
// so a caller's map must not hold the report's keys, nor be used for two reports.
void Add(PropertyMap& map, const std::string& key, PropertyValue value) {
    if (!map.try_add(key, std::move(value))) throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
}

// Writes into the caller's own map when one is given, so the caller sees the added entries
// afterwards. The map keeps insertion order, which places the caller's properties ahead of the
// report's.
PropertyMapPtr AdReport(const char* event, const std::string& unionType, const std::string& placementId, const std::string& sourceId,
                        const std::string& adType, const std::string& advertiserType, PropertyMapPtr properties) {
    if (!properties) properties = NewPropertyMap();
    Add(*properties, "ulo_ad_event", event);
    Add(*properties, "ulo_ad_union_type", unionType);
    Add(*properties, "ulo_ad_placement_id", placementId);
    Add(*properties, "ulo_ad_source_id", sourceId);
    Add(*properties, "ulo_ad_type", adType);
    Add(*properties, "ulo_advertiser_type", advertiserType);
    return properties;
}

// A missing text becomes a none value, so the key still appears in the report.
PropertyValue Text(const std::optional<std::string>& text) { return text ? PropertyValue(*text) : PropertyValue(); }

// The text form of a member: a string itself, a number's digits; none when missing or null.
std::optional<std::string> TextForm(const PropertyMap& map, const std::string& key) {
    const PropertyValue* value = map.get(key);
    if (!value || value->IsNone()) return std::nullopt;
    if (const auto* text = value->Text()) return *text;
    if (const auto* flag = value->Bool()) return std::string(*flag ? "True" : "False");
    // Numbers take this way: a code of 200 becomes the text "200", which ParseInt32 can read back.
    return VQMiniJson::Serialize(*value);
}

// Accepts one decimal integer with an optional sign and blanks around it, and nothing else: " -12
// " gives -12, while "12a", "-" and blank text fail. The output is written only on success, so the
// caller's default survives a failure.
bool ParseInt32(const std::string& text, std::int32_t& value) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    const std::string digits = text.substr(first, last - first + 1);
    std::size_t i = 0;
    bool negative = false;
    // The index moves past the sign inside the comparison, so the digit loop starts at the first
    // digit.
    if (digits[i] == '-' || digits[i] == '+') negative = digits[i++] == '-';
    if (i == digits.size()) return false;
    std::int64_t result = 0;
    for (; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        result = result * 10 + (digits[i] - '0');
        // Stops long inputs before the 64-bit sum can overflow. The limit is one above the largest
        // int32 because the sign is applied later: "-2147483648" has to pass here, and
        // "2147483648" is turned down by the range check below.
        if (result > 2147483648LL) return false;
    }
    if (negative) result = -result;
    if (result > 2147483647LL || result < -2147483648LL) return false;
    value = static_cast<std::int32_t>(result);
    return true;
}

}  // namespace

void VQDataAnalytics::StartVQAnalytics(const std::optional<std::string>& appId, const std::string& serverUrl) {
    StartVQAnalytics(Token(appId, serverUrl, TAMode::NORMAL, TATimeZone::Local, std::nullopt, std::nullopt));
}

void VQDataAnalytics::StartVQAnalytics(const Token& token) { StartVQAnalytics(std::optional<std::vector<Token>>(std::vector<Token>{token})); }

void VQDataAnalytics::StartVQAnalytics(const std::optional<std::vector<Token>>& given) {
    // Set ahead of the replay at the end; with the gate still closed, the replayed calls would go
    // straight back into the cache.
    State().tracking_enabled = true;
    VQPublicConfig::GetPublicConfig();
    VQDataAnalytics* facade = Facade();
    if (!facade) throw std::logic_error("VQDataAnalytics: the facade component does not exist");
    VQLog::EnableLog(facade->enableLog);
    VQWrapper::EnableLog(facade->enableLog);
    // A given list replaces the component's tokens even when it is empty; only a missing list
    // falls back to them.
    const std::vector<Token> list = given ? *given : facade->tokens;
    // The try spans the whole loop, so a failing token also keeps the later ones from starting.
    // The error is logged and the cached calls are still replayed.
    try {
        for (const Token& token : list) {
            // Tokens without an app id are passed over, and the rest still start.
            if (!token.appid || token.appid->empty()) continue;
            const std::string appId = WithoutSpaces(*token.appid);
            VQLog::d("VQDataAnalytics start with APPID: " + appId + ", SERVERURL: " + token.serverUrl.value_or("") +
                     ", MODE: " + ModeName(token.mode));
            // The cleaned id goes into a copy, leaving the token in the list as it was given.
            Token started = token;
            started.appid = appId;
            VQWrapper::ShareInstance(started.ToTDConfig(), facade);
        }
    } catch (const std::exception& e) {
        VQLog::d(std::string("VQDataAnalytics start Error: ") + e.what());
    }
    FlushEventCaches();
}

void VQDataAnalytics::FlushEventCaches() {
    // Taken out before the loop, so a replayed call that reaches the cache cannot disturb the
    // iteration.
    std::vector<CachedCall> calls = std::move(State().eventCaches);
    State().eventCaches.clear();
    // An error ends the replay; the calls after it are gone with the emptied cache.
    for (const CachedCall& call : calls) call.replay();
}

void VQDataAnalytics::Login(const std::string& account, const std::string& appId) {
    // The closure copies its arguments, since the references would be dead by the time of the
    // replay. The cached methods below follow the same pattern: store and stop before the start,
    // forward after it.
    if (Forwarding("Login", [=] { Login(account, appId); })) VQWrapper::Login(account, appId);
}

// The closure shares the property map instead of copying its content, so changes made to the map
// before the start show up in the replayed event.
void VQDataAnalytics::Track(const std::optional<std::string>& eventName, const PropertyMapPtr& properties, const std::string& appId) {
    if (Forwarding("Track", [=] { Track(eventName, properties, appId); })) VQWrapper::Track(eventName, properties, appId);
}

void VQDataAnalytics::Flush(const std::string& appId) {
    if (Forwarding("Flush", [=] { Flush(appId); })) VQWrapper::Flush(appId);
}

void VQDataAnalytics::SetSuperProperties(const PropertyMapPtr& properties, const std::string& appId) {
    if (Forwarding("SetSuperProperties", [=] { SetSuperProperties(properties, appId); })) VQWrapper::SetSuperProperties(properties, appId);
}

void VQDataAnalytics::UnsetSuperProperty(const std::optional<std::string>& property, const std::string& appId) {
    if (Forwarding("UnsetSuperProperty", [=] { UnsetSuperProperty(property, appId); })) VQWrapper::UnsetSuperProperty(property, appId);
}

void VQDataAnalytics::ClearSuperProperties(const std::string& appId) {
    if (Forwarding("ClearSuperProperties", [=] { ClearSuperProperties(appId); })) VQWrapper::ClearSuperProperty(appId);
}

void VQDataAnalytics::UserSet(const PropertyMapPtr& p, const std::string& appId) {
    if (Forwarding("UserSet", [=] { UserSet(p, appId); })) VQWrapper::UserSet(p, appId);
}

void VQDataAnalytics::UserSetOnce(const PropertyMapPtr& p, const std::string& appId) {
    if (Forwarding("UserSetOnce", [=] { UserSetOnce(p, appId); })) VQWrapper::UserSetOnce(p, appId);
}

void VQDataAnalytics::UserAdd(const PropertyMapPtr& p, const std::string& appId) {
    if (Forwarding("UserAdd", [=] { UserAdd(p, appId); })) VQWrapper::UserAdd(p, appId);
}

// Wraps the pair in a one-entry map and leaves the caching to the map overload.
void VQDataAnalytics::UserAdd(const std::string& property, PropertyValue value, const std::string& appId) {
    auto map = NewPropertyMap();
    map->set(property, std::move(value));
    UserAdd(map, appId);
}

void VQDataAnalytics::UserAppend(const PropertyMapPtr& p, const std::string& appId) {
    if (Forwarding("UserAppend", [=] { UserAppend(p, appId); })) VQWrapper::UserAppend(p, appId);
}

void VQDataAnalytics::UserUniqAppend(const PropertyMapPtr& p, const std::string& appId) {
    if (Forwarding("UserUniqAppend", [=] { UserUniqAppend(p, appId); })) VQWrapper::UserUniqAppend(p, appId);
}

void VQDataAnalytics::UserUnset(const std::shared_ptr<std::vector<std::string>>& properties, const std::string& appId) {
    // Checked before the map is built, so that work happens only once the call really goes out.
    // The name list is shared with the closure and read at replay time.
    if (!Forwarding("UserUnset", [=] { UserUnset(properties, appId); })) return;
    auto map = NewPropertyMap();
    // The names travel as map keys, each with true as its value. A name listed twice throws in
    // Add.
    if (properties)
        for (const std::string& name : *properties) Add(*map, name, true);
    // An empty or missing list sends nothing.
    if (!map->empty()) VQWrapper::UserUnset(map, appId);
}

void VQDataAnalytics::UserUnset(const std::string& property, const std::string& appId) {
    UserUnset(std::make_shared<std::vector<std::string>>(std::vector<std::string>{property}), appId);
}

// The switch is global and the app id is ignored. The choice is also stored on the component,
// because StartVQAnalytics reads it from there and would otherwise undo it. Without a component
// nothing changes.
void VQDataAnalytics::EnableLog(bool enable, const std::string& /*appId*/) {
    VQDataAnalytics* facade = Facade();
    if (!facade) return;
    facade->enableLog = enable;
    VQLog::EnableLog(enable);
    VQWrapper::EnableLog(enable);
}

// This call and SetAppReg skip the cache and reach the wrapper at once, even before the start.
void VQDataAnalytics::DebugDevice() { VQWrapper::DebugDevice(); }
void VQDataAnalytics::SetAppReg(bool isMainland) { VQWrapper::SetAppReg(isMainland); }

void VQDataAnalytics::SetExitCallBack(Exit call) {
    // An empty function is ignored, so a callback can be replaced but not cleared through this
    // setter; Reset drops it. The region setter works alike.
    if (call) State().exitCall = std::move(call);
}

void VQDataAnalytics::setRegionCallBack(RegionCallBack call) {
    if (call) State().regionCall = std::move(call);
}

std::string VQDataAnalytics::GetLocalRegion() { return engine::SystemInfo::regionCode(); }

std::optional<std::string> VQDataAnalytics::GetFid(const std::string& appId) {
    // A getter has to answer immediately and cannot be postponed, so before the start it reports
    // no value. The other wrapper getters do likewise, with -1 for numbers and null for the map.
    if (!State().tracking_enabled) return std::nullopt;
    return VQWrapper::GetVqFid(appId);
}

std::optional<std::string> VQDataAnalytics::GetBid(const std::string& appId) {
    if (!State().tracking_enabled) return std::nullopt;
    return VQWrapper::GetVqBid(appId);
}

std::int32_t VQDataAnalytics::GetActiviteDays(const std::string& appId) {
    return State().tracking_enabled ? VQWrapper::GetVqActiviteDays(appId) : -1;
}

std::int64_t VQDataAnalytics::GetFirstStartTime(const std::string& appId) {
    return State().tracking_enabled ? VQWrapper::GetVqFirstStartTime(appId) : -1;
}

std::optional<std::string> VQDataAnalytics::GetGeo(const std::string& appId) {
    if (!State().tracking_enabled) return std::nullopt;
    return VQWrapper::GetGeo(appId);
}

PropertyMapPtr VQDataAnalytics::GetSuperProperties(const std::string& appId) {
    return State().tracking_enabled ? VQWrapper::GetSuperProperties(appId) : nullptr;
}

// Takes no price or currency, unlike the show, click, start and end reports, and therefore uses
// AdReport directly.
void VQDataAnalytics::TrackAdLoadEvent(const std::string& unionType, const std::string& placementId, const std::string& sourceId,
                                       const std::string& adType, const std::string& advertiserType, PropertyMapPtr properties) {
    Track("ulo_ad", AdReport("load", unionType, placementId, sourceId, adType, advertiserType, std::move(properties)), "");
}

namespace {

// Extends the common ad fields with price and currency for the reports made once an ad is on
// screen. AdReport runs first because it supplies the map when the caller has none.
PropertyMapPtr ShowReport(const char* event, const std::string& unionType, const std::string& placementId, const std::string& sourceId,
                          const std::string& adType, const std::string& advertiserType, std::int32_t ecpm, const std::string& currency,
                          PropertyMapPtr properties) {
    properties = AdReport(event, unionType, placementId, sourceId, adType, advertiserType, std::move(properties));
    Add(*properties, "ulo_ad_ecpm", ecpm);
    Add(*properties, "ulo_ad_currency", currency);
    return properties;
}

}  // namespace

// The five short-named texts are passed on by position as union type, placement id, source id, ad
// type and advertiser type; swapping two of them would compile and mislabel the report. The click,
// start and end methods share this order.
void VQDataAnalytics::TrackAdShowEvent(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                                       const std::string& e, std::int32_t ecpm, const std::string& currency, PropertyMapPtr properties) {
    Track("ulo_ad", ShowReport("show", a, b, c, d, e, ecpm, currency, std::move(properties)), "");
}

void VQDataAnalytics::TrackAdClickEvent(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                                        const std::string& e, std::int32_t ecpm, const std::string& currency, PropertyMapPtr properties) {
    Track("ulo_ad", ShowReport("click", a, b, c, d, e, ecpm, currency, std::move(properties)), "");
}

void VQDataAnalytics::TrackAdPlayStartEvent(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                                            const std::string& e, std::int32_t ecpm, const std::string& currency,
                                            PropertyMapPtr properties) {
    Track("ulo_ad", ShowReport("start", a, b, c, d, e, ecpm, currency, std::move(properties)), "");
}

void VQDataAnalytics::TrackAdPlayEndEvent(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                                          const std::string& e, std::int32_t ecpm, const std::string& currency, std::int32_t duration,
                                          bool isPlayOver, PropertyMapPtr properties) {
    // The returned map has to be kept, since it may be a new one; duration and the
    // played-to-the-end flag are added to it before tracking.
    properties = ShowReport("end", a, b, c, d, e, ecpm, currency, std::move(properties));
    Add(*properties, "ulo_ad_duration", duration);
    Add(*properties, "ulo_ad_isplayover", isPlayOver);
    Track("ulo_ad", properties, "");
}

// Fills the struct's own other_prop and leaves it filled, so reporting the same struct again
// throws on the first key. Give each report a fresh map.
void VQDataAnalytics::TrackPayEvent(Bean::UloIapProps& iap) {
    if (!iap.other_prop) iap.other_prop = NewPropertyMap();
    PropertyMap& map = *iap.other_prop;
    Add(map, "ulo_original_amount", iap.ulo_original_amount);
    Add(map, "ulo_original_orderid", Text(iap.ulo_original_orderid));
    Add(map, "ulo_sku", Text(iap.ulo_sku));
    Add(map, "ulo_sub_status", iap.ulo_sub_status);
    Add(map, "ulo_product_type", Text(iap.ulo_product_type));
    Add(map, "ulo_pay_amount", iap.ulo_pay_amount);
    Add(map, "ulo_pay_type", Text(iap.ulo_pay_type));
    Add(map, "ulo_orderid", Text(iap.ulo_orderid));
    Add(map, "ulo_order_type", iap.ulo_order_type);
    Add(map, "ulo_pay_reason", Text(iap.ulo_pay_reason));
    Add(map, "ulo_pay_method", Text(iap.ulo_pay_method));
    Add(map, "ulo_pay_status", iap.ulo_pay_status);
    Track("ulo_iap", iap.other_prop, "");
}

// A shorter report under the same event name: it has no original order, SKU, subscription status
// or product type keys at all, where the struct form would write them as none or zero.
void VQDataAnalytics::TrackPayEvent(std::int32_t amount, const std::string& payType, const std::string& orderId, std::int32_t orderType,
                                    const std::string& payReason, const std::string& payMethod, std::int32_t payStatus,
                                    PropertyMapPtr properties) {
    if (!properties) properties = NewPropertyMap();
    Add(*properties, "ulo_pay_amount", amount);
    Add(*properties, "ulo_pay_type", payType);
    Add(*properties, "ulo_orderid", orderId);
    Add(*properties, "ulo_order_type", orderType);
    Add(*properties, "ulo_pay_reason", payReason);
    Add(*properties, "ulo_pay_method", payMethod);
    Add(*properties, "ulo_pay_status", payStatus);
    Track("ulo_iap", properties, "");
}

void VQDataAnalytics::OnSdkCallback(const std::string& jsonResult) {
    engine::Debug::Log("OnSdkCallback:" + jsonResult);
    PropertyMapPtr message;
    try {
        // A message that cannot be parsed is dropped here, so the exception does not travel back
        // into the caller of the callback.
        message = VQMiniJson::Parser::Parse(jsonResult);
    } catch (const std::exception&) {
        return;
    }
    if (!message) return;
    const std::string callbackType = TextForm(*message, "JSON_TAG_CallbackType").value_or("");
    // A missing code keeps -1 and the message is still handled; a code that is present but not an
    // int32 ends the handling.
    std::int32_t code = -1;
    if (const auto codeText = TextForm(*message, "JSON_TAG_Code"); codeText && !ParseInt32(*codeText, code)) return;
    const std::string data = TextForm(*message, "JSON_TAG_Data").value_or("");
    engine::Debug::Log("OnSdkCallback json:" + data + " code:" + std::to_string(code) + "callbackType:" + callbackType);
    // The region callback hears of failures as well: code 200 gives true, any other code false,
    // with the code and data passed along. The exit callback below runs only for 200.
    if (callbackType == "ULO_GETREG" && State().regionCall) State().regionCall(code == 200, code, data);
    if (callbackType == "ULO_EXIT" && State().exitCall && code == 200) State().exitCall();
}

VQDataAnalytics* VQDataAnalytics::Facade() { return State().facade.get(); }
bool VQDataAnalytics::trackingEnabled() { return State().tracking_enabled; }
std::size_t VQDataAnalytics::cachedCallCount() { return State().eventCaches.size(); }
// Closes the gate and forgets the component, the callbacks and any calls still waiting, which are
// not replayed.
void VQDataAnalytics::Reset() { State() = FacadeState(); }

void VQDataAnalytics::Awake() {
    // The first component to wake stays the facade; a later one destroys itself and returns before
    // it can start analytics a second time.
    if (Facade() && Facade() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    // Registered before the start below, because StartVQAnalytics throws when it finds no facade.
    State().facade = this;
    engine::Object::DontDestroyOnLoad(gameObject());
    // With startManually set, calls keep collecting in the cache until StartVQAnalytics is called
    // from elsewhere.
    if (!startManually) StartVQAnalytics();
}

void VQDataAnalytics::Reflect(engine::TypeBuilder<VQDataAnalytics>& type) {
    type.Name("Com.Hollowmar.DataAcqu.VQDataAnalytics");
    type.Field("startManually", &VQDataAnalytics::startManually);
    type.Field("enableLog", &VQDataAnalytics::enableLog);
    // Makes the callback reachable by name with engine values. A missing or non-text argument is
    // passed on as empty text, so reading args[0] never runs past an empty span.
    type.Method(std::string(kCallbackMethod), [](VQDataAnalytics& self, std::span<const engine::Value> args) {
        self.OnSdkCallback(args.empty() || !args[0].IsString() ? std::string() : args[0].AsString());
        return engine::Value();
    });
}

}  // namespace Com::Hollowmar::DataAcqu
