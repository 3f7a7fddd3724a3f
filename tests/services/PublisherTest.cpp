// The publisher SDK bridge: its JSON, property checks, configuration, Java calls and facade.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/MessageDelivery.h"
#include "platform/core/Resources.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/bridge/AndroidJava.h"
#include "services/publisher/VQConfig.h"
#include "services/publisher/VQDataAnalytics.h"
#include "services/publisher/VQLog.h"
#include "services/publisher/VQMiniJson.h"
#include "services/publisher/VQPropertiesChecker.h"
#include "services/publisher/VQPublicConfig.h"
#include "services/publisher/VQWrapper.h"

using namespace Com::Hollowmar::DataAcqu;
using jni::JavaBridge;
using jni::JavaCall;
using Morvant::Utility::DateTime;

namespace {

// Builds a property map by setting the entries one after another. The map keeps that order, which
// the expected JSON texts and key lists below depend on.
PropertyMapPtr Map(std::initializer_list<std::pair<std::string, PropertyValue>> entries) {
    auto map = NewPropertyMap();
    for (const auto& [key, value] : entries) map->set(key, value);
    return map;
}

}  // namespace

TEST(VQMiniJsonTest, WritesCompactlyWithLowerCaseEscapes) {
    auto map = Map({{"i", PropertyValue(1)}, {"d", PropertyValue(1.5)}, {"b", PropertyValue(true)}, {"n", PropertyValue()},
                    {"s", PropertyValue("a/b")}});
    // An empty property value is written as null, and the slash is left unescaped.
    EXPECT_EQ(VQMiniJson::Serialize(PropertyValue(map)), R"({"i":1,"d":1.5,"b":true,"n":null,"s":"a/b"})");
    EXPECT_EQ(VQMiniJson::Serialize(PropertyValue("\xC3\xA9\v")), R"("\u00e9\u000b")");
    // U+1F600 does not fit in four digits and is written as a surrogate pair: 1F600 - 10000 =
    // F600, whose upper ten bits give d83d and lower ten bits de00.
    EXPECT_EQ(VQMiniJson::Serialize(PropertyValue("\xF0\x9F\x98\x80")), R"("\ud83d\ude00")");
    // The milliseconds are padded to three digits, so 4 becomes 004.
    EXPECT_EQ(VQMiniJson::Serialize(PropertyValue(DateTime(2024, 3, 5, 7, 8, 9, 4))), "\"2024-03-05 07:08:09.004\"");
    EXPECT_EQ(VQMiniJson::Serialize(PropertyValue(1e20)), "1E+20");
    // The decimal is 150 with two places, 150 / 100, and the trailing zero is kept.
    EXPECT_EQ(VQMiniJson::Serialize(PropertyValue(typedjson::Decimal{150, 2})), "1.50");
    auto list = NewPropertyList(ListKind::Array);
    list->items = {PropertyValue(1), PropertyValue("x")};
    EXPECT_EQ(VQMiniJson::Serialize(PropertyValue(list)), R"([1,"x"])");
}

TEST(VQMiniJsonTest, ReadsLenientlyAndRefusesWhatItCannotRead) {
    // One text holds many irregularities, and parsing carries on past them: a missing comma after
    // 12, an unknown escape, an empty list slot, a number too large for 64 bits and leading zeros.
    auto map = VQMiniJson::Parser::Parse(R"({"a":12 "b":12.0,"c":1e3,"d":"2024-03-05 07:08:09.004","e":"\q","f":[1,,2],)"
                                         R"("g":99999999999999999999,"h":0000000001,"i":null,"j":"caf\u00e9","k":true})");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->at("a").Number()->type, NumberType::Int64);
    EXPECT_EQ(map->at("a").Number()->ToDouble(), 12);
    // The decimal point alone makes this a double, although its value is whole.
    EXPECT_EQ(map->at("b").Number()->type, NumberType::Double);
    EXPECT_EQ(map->at("c").Number()->ToDouble(), 1000);
    // Text in the writer's date format comes back as a date and not as a string, so the two
    // directions match.
    ASSERT_TRUE(map->at("d").Date());
    EXPECT_EQ(*map->at("d").Date(), DateTime(2024, 3, 5, 7, 8, 9, 4));
    // The unknown escape is dropped together with its letter.
    EXPECT_EQ(*map->at("e").Text(), "");
    // The empty slot between the two commas adds no element.
    EXPECT_EQ(map->at("f").List()->items.size(), 2u);
    EXPECT_EQ(map->at("g").Number()->ToDouble(), 0);  // beyond the 64-bit range
    EXPECT_EQ(map->at("h").Number()->ToDouble(), 1);
    EXPECT_TRUE(map->at("i").IsNone());
    EXPECT_EQ(*map->at("j").Text(), "caf\xC3\xA9");
    EXPECT_EQ(*map->at("k").Bool(), true);

    // Failure takes two forms, and callers have to handle both: a missing colon or a bare word
    // gives a null map, while the inputs below throw ParseError.
    EXPECT_EQ(VQMiniJson::Parser::Parse(R"({"a" 1})"), nullptr);  // no colon
    EXPECT_EQ(VQMiniJson::Parser::Parse(R"({"a":1, bad})"), nullptr);
    // A colon where an element belongs stops the reader.
    EXPECT_THROW((void)VQMiniJson::Parser::Parse(R"({"a":[1:2]})"), VQMiniJson::ParseError);
    EXPECT_THROW((void)VQMiniJson::Parser::Parse(R"({"a":1)"), VQMiniJson::ParseError);
    // An escape needs four hex digits; here the string ends after two.
    EXPECT_THROW((void)VQMiniJson::Parser::Parse(R"({"a":"\u12"})"), VQMiniJson::ParseError);
    // Nesting is bounded.
    std::string deep = "{\"a\":";
    for (int i = 0; i < 100; ++i) deep += "[";
    EXPECT_THROW((void)VQMiniJson::Parser::Parse(deep), VQMiniJson::ParseError);
    // No text at all is not an error and gives null.
    EXPECT_EQ(VQMiniJson::Deserialize(std::nullopt), nullptr);
}

// The checks report their reasons through the log, which is silent unless switched on. The switch
// is static, so it is turned off again for the tests that follow.
class VQCheckTest : public ::testing::Test {
protected:
    void SetUp() override { VQLog::EnableLog(true); }
    void TearDown() override { VQLog::EnableLog(false); }
    engine::LogCapture log;
};

TEST_F(VQCheckTest, NameRuleAndValueChecks) {
    // A name starts with a letter and may go on with digits, underscores and '#'. Also accepted
    // are "#scene_name" despite its first character, a digit from another script (U+0663) and a
    // newline at the end.
    for (const char* good : {"level_up", "a#1", "#scene_name", "a\xD9\xA3", "ab\n"}) EXPECT_TRUE(VQPropertiesChecker::CheckString(std::string(good))) << good;
    for (const char* bad : {"1abc", "_abc", "#other", ""}) EXPECT_FALSE(VQPropertiesChecker::CheckString(std::string(bad))) << bad;
    // The length limit is inclusive: 50 characters pass and 51 do not.
    EXPECT_TRUE(VQPropertiesChecker::CheckString(std::string(50, 'a')));
    EXPECT_FALSE(VQPropertiesChecker::CheckString(std::string(51, 'a')));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[VQDataAnalytics] Warning: Incorrect event name - the string is invalid for TDAnalytics: 1abc, event name"));

    log.Clear();
    EXPECT_FALSE(VQPropertiesChecker::CheckProperties(Map({{"n", PropertyValue()}}).get()));
    EXPECT_TRUE(log.Contains("property values must be one of"));
    // Text may be up to 2048 long, and the next case shows that this is counted in bytes.
    EXPECT_TRUE(VQPropertiesChecker::CheckProperties(std::optional<std::string>(std::string(2048, 'a'))));
    std::string wide;
    // The character takes three bytes in UTF-8, so 683 of them make 2049 bytes, one over the
    // limit, though far fewer characters.
    for (int i = 0; i < 683; ++i) wide += "\xE4\xB8\x80";
    EXPECT_FALSE(VQPropertiesChecker::CheckProperties(std::optional<std::string>(wide)));
    auto inner = NewPropertyList();
    inner->items = {PropertyValue(NewPropertyList())};
    // A list inside a list of the default kind is refused, while the same content in a list of the
    // Array kind passes below.
    EXPECT_FALSE(VQPropertiesChecker::CheckProperties(Map({{"l", PropertyValue(inner)}}).get()));
    auto array = NewPropertyList(ListKind::Array);
    array->items = {PropertyValue(NewPropertyList())};
    EXPECT_TRUE(VQPropertiesChecker::CheckProperties(Map({{"l", PropertyValue(array)}}).get()));
    // The largest accepted magnitude lies between this value and 1e14. NaN is accepted too.
    EXPECT_TRUE(VQPropertiesChecker::CheckProperties(PropertyNumber{NumberType::Double, 9999999999999.999}));
    EXPECT_FALSE(VQPropertiesChecker::CheckProperties(PropertyNumber{NumberType::Double, 1e14}));
    EXPECT_TRUE(VQPropertiesChecker::CheckProperties(PropertyNumber{NumberType::Double, std::nan("")}));

    VQLog::EnableLog(false);
    log.Clear();
    // With the log off the rule still applies; just the message is missing.
    EXPECT_FALSE(VQPropertiesChecker::CheckString(std::string("1abc")));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(VQConfigTest, TokensConfigsAndThePublicConfiguration) {
    // Spaces are removed from inside the app id as well as around it, and an instance name made of
    // blanks becomes empty.
    VQDataAnalytics::Token token(std::string("ab c d"), "https://x", VQDataAnalytics::TAMode::DEBUG, VQDataAnalytics::TATimeZone::Other,
                                 std::string("Europe/Berlin"), std::string("   "));
    EXPECT_EQ(token.appid, "abcd");
    EXPECT_EQ(token.instanceName, "");
    // With the zone set to Other, the id comes from the custom text passed in.
    EXPECT_EQ(token.getTimeZoneId(), "Europe/Berlin");
    token.enableEncrypt = true;
    const VQConfig config = token.ToTDConfig();
    // The empty instance name turns into no name at all in the configuration.
    EXPECT_FALSE(config.name().has_value());
    EXPECT_TRUE(config.enableEncrypt);
    EXPECT_EQ(config.symType, "");
    EXPECT_FALSE(VQDataAnalytics::Token().getTimeZoneId().has_value());
    // A configuration cannot be built without an app id.
    EXPECT_THROW(VQConfig(std::nullopt, ""), std::invalid_argument);

    // The flag's text has blanks around it and is in capitals, and it is still read as true.
    engine::Resources::RegisterText("ta_public_config", R"(<resources><string-array name="TDDisPresetProperties"><item>#os</item>)"
                                                        R"(<item>#device_id</item></string-array><bool name="DisableCSharpException"> TRUE </bool></resources>)");
    // The list is static, so it is emptied before entries are counted.
    VQPublicConfig::DisPresetProperties.clear();
    VQPublicConfig::GetPublicConfig();
    VQPublicConfig::GetPublicConfig();
    EXPECT_TRUE(VQPublicConfig::DisableCSharpException);
    // Reading appends to the list without clearing it: two items read twice make 4 entries.
    EXPECT_EQ(VQPublicConfig::DisPresetProperties.size(), 4u);
    // A document with a different root element is refused with an exception.
    engine::Resources::RegisterText("ta_public_config", "<other/>");
    EXPECT_THROW(VQPublicConfig::GetPublicConfig(), std::runtime_error);
    // The registered text and the two static settings would outlive this test, so they are put
    // back.
    engine::Resources::Unregister("ta_public_config");
    VQPublicConfig::DisPresetProperties.clear();
    VQPublicConfig::DisableCSharpException = false;
}

// A Java side that answers the agent's per-app instances (unknown apps: none) and records calls.
class PublisherBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        // Makes the test's thread the main one, so that callbacks queued for the main thread can
        // be run from the test itself.
        engine::MainThreadQueue::SetMainThread();
        VQWrapper::Reset();
        VQDataAnalytics::Reset();
        JavaBridge::Reset();
        engine::TypeRegistry::BuiltIn().Register<VQDataAnalytics>();
        JavaBridge::SetStaticField(std::string(JavaBridge::kPlayerClass), "currentActivity", JavaBridge::NewObject("android.app.Activity"));
        JavaBridge::DefineClass(std::string(VQWrapper::kEngineApiClass));
        JavaBridge::DefineClass("org.json.JSONObject");
        JavaBridge::OnCall(std::string(VQWrapper::kEngineApiClass), "sharedInstance", [](const JavaCall&) { return engine::Value(); });
        JavaBridge::OnCall(std::string(VQWrapper::kAgentClass), "setLogSwitch", [](const JavaCall&) { return engine::Value(); });
        // The handler captures the fixture, whose TearDown resets the bridge and so drops the
        // handler before the fixture is gone.
        JavaBridge::OnCall(std::string(VQWrapper::kAgentClass), "sharedInstance", [this](const JavaCall& call) {
            const std::string app = call.args[1].IsString() ? call.args[1].AsString() : "";
            // Other ids get an empty answer, which is what sends a call to the default app's
            // instance.
            if (app != "app1" && app != "app2") return engine::Value();
            auto& instance = instances[app];
            // The object is created on the first request and kept, so repeated requests for one
            // app give the same instance.
            if (instance.IsAbsent()) instance = JavaBridge::NewObject("com.hollowmar.sdk.dataacqu.Instance");
            return instance;
        });
        for (const char* method : {"trackEvent", "login", "flush", "userSet", "userAdd", "user_unset", "setSuperProps"})
            JavaBridge::OnCall("com.hollowmar.sdk.dataacqu.Instance", method, [](const JavaCall&) { return engine::Value(); });
    }
    void TearDown() override {
        VQWrapper::Reset();
        VQDataAnalytics::Reset();
        JavaBridge::Reset();
        engine::Application::Reset();
    }
    // The instance calls of one method: (instance, arguments).
    std::vector<jni::JavaCall> Calls(const std::string& method) const {
        // Recorded calls are named "class#method". Just the method and the arguments are filled in
        // here; the class and the target stay empty, so tests must not read them.
        std::vector<jni::JavaCall> out;
        for (const auto& call : JavaBridge::calls().CallsTo("com.hollowmar.sdk.dataacqu.Instance#" + method))
            out.push_back({"", method, false, {}, call.args});
        return out;
    }
    // The object must bear this exact name, because messages from the Java side are addressed to
    // it by name.
    void MakeFacade() { engine::GameObject::Create(std::string(VQDataAnalytics::kObjectName))->AddComponent<VQDataAnalytics>(); }
    std::map<std::string, engine::Value> instances;
    engine::LogCapture log;
};

TEST_F(PublisherBridgeTest, CallsBeforeTheStartAreReplayedInOrderWithTheirAppIds) {
    MakeFacade();
    auto props = Map({{"k", PropertyValue("v1")}});
    // No app has been started, so this call and the next three are stored. The empty app id stands
    // for a default app that is not known until the start.
    VQDataAnalytics::Track(std::string("first"), props, "");
    VQDataAnalytics::Login("acct", "app2");
    VQDataAnalytics::UserAdd("total_ads_count", PropertyValue(1), "");
    VQDataAnalytics::Flush("");
    // Calls that return a value cannot wait for the start. They answer -1 or nothing at once and
    // are not stored, so the count below is 4.
    EXPECT_EQ(VQDataAnalytics::GetActiviteDays(), -1);
    EXPECT_EQ(VQDataAnalytics::GetFirstStartTime(), -1);
    EXPECT_FALSE(VQDataAnalytics::GetFid().has_value());
    EXPECT_EQ(VQDataAnalytics::cachedCallCount(), 4u);
    // The stored call holds the caller's map and not a copy, so a change made before the start is
    // what gets sent.
    props->set("k", PropertyValue("changed"));

    // Starting makes app1 the default app and then replays the stored calls, leaving the store
    // empty.
    VQDataAnalytics::StartVQAnalytics(std::string("app1"));
    EXPECT_EQ(VQDataAnalytics::cachedCallCount(), 0u);
    EXPECT_EQ(VQWrapper::getDefaultAppId(), "app1");
    const auto names = JavaBridge::calls().Calls();
    std::vector<std::string> instanceCalls;
    // Keeps the calls made on app instances and cuts off the 36 characters of the class name and
    // '#'.
    for (const auto& call : names)
        if (call.name.rfind("com.hollowmar.sdk.dataacqu.Instance#", 0) == 0) instanceCalls.push_back(call.name.substr(36));
    // The order holds across apps too: the login for app2 stays between the calls for the default
    // app.
    EXPECT_EQ(instanceCalls, (std::vector<std::string>{"trackEvent", "login", "userAdd", "flush"}));
    EXPECT_EQ(Calls("login")[0].args[1], engine::Value("Engine"));
    EXPECT_EQ(Calls("userAdd")[0].args[0], engine::Value(R"({"total_ads_count":1})"));
    // The track carries a JSON object built from the changed map.
    const auto json = JavaBridge::calls().CallsTo("new org.json.JSONObject");
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json[0].args[0], engine::Value(R"({"k":"changed"})"));
    const auto init = JavaBridge::calls().CallsTo(std::string(VQWrapper::kEngineApiClass) + "#sharedInstance");
    ASSERT_EQ(init.size(), 1u);
    // The start was given an app id alone, so the server address is sent as an empty text and not
    // left out.
    EXPECT_EQ(init[0].args[1], engine::Value(R"({"appId":"app1","serverUrl":""})"));
}

TEST_F(PublisherBridgeTest, ForwardsAfterTheStartWithTheCallTablesArgumentForms) {
    MakeFacade();
    VQDataAnalytics::StartVQAnalytics(std::string("app1"));
    // A second start does not replace the default: app1 stays.
    VQDataAnalytics::StartVQAnalytics(std::string("app2"));
    EXPECT_EQ(VQWrapper::getDefaultAppId(), "app1");
    VQDataAnalytics::Track(std::string("no_props"));
    // Without properties the Java side receives null, not an empty JSON object.
    EXPECT_TRUE(Calls("trackEvent")[0].args[1].IsAbsent());
    VQDataAnalytics::UserSet(Map({{"a", PropertyValue(1)}}));
    // Here the properties travel as JSON text, whereas tracking wraps them in a JSON object first.
    EXPECT_TRUE(Calls("userSet")[0].args[0].IsString());
    VQDataAnalytics::UserUnset(std::make_shared<std::vector<std::string>>());
    // An empty list of names makes no call to the Java side.
    EXPECT_TRUE(Calls("user_unset").empty());
    VQDataAnalytics::UserUnset("a");
    EXPECT_EQ(Calls("user_unset").size(), 1u);
    // An unknown app falls back to the default app's instance.
    VQDataAnalytics::Flush("unknown");
    VQDataAnalytics::Flush("");
    ASSERT_EQ(Calls("flush").size(), 2u);

    // The map already has a key that the ad helper wants to add. Adding it throws, and that
    // happens before the event is tracked, so the count stays as it was.
    auto taken = Map({{"ulo_ad_event", PropertyValue("x")}});
    const std::size_t before = Calls("trackEvent").size();
    EXPECT_THROW(VQDataAnalytics::TrackAdShowEvent("u", "p", "s", "t", "a", 5, "USD", taken), std::invalid_argument);
    EXPECT_EQ(Calls("trackEvent").size(), before);
    auto mine = Map({{"mine", PropertyValue(1)}});
    // The helper adds its ten keys to the caller's own map, behind the entry already there.
    // Passing the same map twice would therefore run into the duplicate key error shown above.
    VQDataAnalytics::TrackAdPlayEndEvent("u", "p", "s", "t", "a", 5, "USD", 30, true, mine);
    std::string keys;
    for (const auto& [key, value] : *mine) keys += key + ",";
    EXPECT_EQ(keys, "mine,ulo_ad_event,ulo_ad_union_type,ulo_ad_placement_id,ulo_ad_source_id,ulo_ad_type,ulo_advertiser_type,"
                    "ulo_ad_ecpm,ulo_ad_currency,ulo_ad_duration,ulo_ad_isplayover,");
    Bean::UloIapProps iap;
    iap.ulo_pay_amount = 499;
    VQDataAnalytics::TrackPayEvent(iap);
    // The pay event also writes into the object passed in: 12 entries appear although one field
    // was set here, so fields left alone are written as well.
    EXPECT_EQ(iap.other_prop->size(), 12u);
    EXPECT_EQ(*iap.other_prop->begin()->first.c_str(), 'u');

    VQLog::EnableLog(true);
    // Logging is on just for this call, whose message writes the flag as True with a capital.
    VQWrapper::setAppReg(true);
    EXPECT_TRUE(log.Contains("[VQDataAnalytics] Debug: Android setAppReg : True"));
    VQLog::EnableLog(false);
}

TEST_F(PublisherBridgeTest, CallbackMessagesRunTheRegisteredCallbacks) {
    MakeFacade();
    std::vector<std::tuple<bool, int, std::string>> regions;
    int exits = 0;
    VQDataAnalytics::setRegionCallBack([&](bool ok, int code, const std::string& geo) { regions.emplace_back(ok, code, geo); });
    VQDataAnalytics::SetExitCallBack([&] { ++exits; });
    // Passing null does not remove a callback; the exit counted below still arrives.
    VQDataAnalytics::SetExitCallBack(nullptr);  // keeps the stored one
    // Sends a message the way the Java side does, by object and method name, then runs the main
    // thread's queue so that the callbacks have finished before the test goes on.
    const auto deliver = [](const std::string& text) {
        JavaBridge::SendMessage(std::string(VQDataAnalytics::kObjectName), std::string(VQDataAnalytics::kCallbackMethod), text);
        engine::MainThreadQueue::Drain();
    };
    // Success means code 200. The region callback also runs without it: the next message has no
    // code and arrives as false with -1.
    deliver(R"({"JSON_TAG_CallbackType":"ULO_GETREG","JSON_TAG_Code":200,"JSON_TAG_Data":"TW"})");
    deliver(R"({"JSON_TAG_CallbackType":"ULO_GETREG","JSON_TAG_Data":"JP"})");
    // The exit callback, by contrast, runs for 200 alone, so this message is ignored. The code may
    // also come as text, as the next one shows.
    deliver(R"({"JSON_TAG_CallbackType":"ULO_EXIT","JSON_TAG_Code":"500"})");
    deliver(R"({"JSON_TAG_CallbackType":"ULO_EXIT","JSON_TAG_Code":"200"})");
    // The code cannot be read as a number, and the message ends before its log line is written.
    deliver(R"({"JSON_TAG_CallbackType":"OTHER","JSON_TAG_Code":"abc"})");
    // An unknown type with a readable code is logged but runs no callback.
    deliver(R"({"JSON_TAG_CallbackType":"NEW","JSON_TAG_Code":1})");
    // Text that is not JSON must neither throw nor reach a callback.
    deliver("not json at all");
    EXPECT_EQ(regions, (std::vector<std::tuple<bool, int, std::string>>{{true, 200, "TW"}, {false, -1, "JP"}}));
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(log.Contains("OnSdkCallback json:TW code:200callbackType:ULO_GETREG"));
    EXPECT_TRUE(log.Contains("OnSdkCallback json: code:1callbackType:NEW"));
    EXPECT_FALSE(log.Contains("callbackType:OTHER"));

    // A second facade removes itself.
    engine::GameObject* second = engine::GameObject::Create("VQAnalytics (2)");
    second->AddComponent<VQDataAnalytics>();
    // The frame gives the second facade's removal time to take effect; the first one has to remain
    // the active facade.
    engine::Application::RunFrame(0.1f);
    EXPECT_NE(VQDataAnalytics::Facade()->gameObject(), nullptr);
    EXPECT_EQ(VQDataAnalytics::Facade()->name(), "VQAnalytics");
}
