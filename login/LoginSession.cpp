/*
 * Carries the login from the environment lookup to the content step. GetCentral posts the
 * environment name, and OnEnvironmentAnswer checks the answer before storing the title and
 * function host that later calls use; GetSession then runs the cloud function, and OnSessionAnswer
 * routes on its status code. A maintenance or upgrade status opens a box, a preview status stores
 * a slot and repeats both exchanges, and the remaining ones fill the shared flow data and managers
 * before the state changes to CheckResVersion. Answers are read with exceptions as the failure
 * path, which ends in the UnknownError box.
 */
#include "login/LoginSession.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "foundation/Cast.h"
#include "foundation/text/StringFormat.h"
#include "login/AnswerExcerpt.h"
#include "login/LoginContentUpdate.h"
#include "login/LoginVersionLabel.h"
#include "login/PlayFabTranferContextFactory.h"
#include "login/PlayFabTransfer.h"
#include "login/SessionCode.h"
#include "login/http/ClientAPI.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/SystemInfo.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/sdk/backend/PlayFabException.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "services/lifecycle/ApplicationLifeCycle.h"
#include "services/telemetry/ApplicationInsights.h"

namespace Project {

namespace {

using Json = nlohmann::json;
using Morvant::Utility::Cast;
using Message = LoginBehavior::Message;

// A member's value for the lenient conversions; null becomes absent (the default).
engine::Value ToValue(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean: return engine::Value(j.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            const auto v = j.get<std::int64_t>();
            // Numbers that fit are narrowed to 32 bits and the rest stay 64-bit: 5 becomes an
            // int32 value, 3000000000 an int64 one.
            if (v >= INT32_MIN && v <= INT32_MAX) return engine::Value(static_cast<std::int32_t>(v));
            return engine::Value(v);
        }
        case Json::value_t::number_float: return engine::Value(j.get<double>());
        case Json::value_t::string: return engine::Value(j.get<std::string>());
        // Objects and arrays also end here as an absent value; members with structure are read
        // through Structured instead.
        default: return engine::Value();
    }
}

Json Parse(std::string_view text) {
    Json j = Json::parse(text);  // throws on a syntax error
    // Checked on the parsed tree before other code walks it. Structured calls Parse for embedded
    // texts too, so each of those gets its own depth check.
    if (engine::JsonDeeperThan(j, engine::kMaxJsonDepth)) throw std::runtime_error("the answer is nested too deeply");
    return j;
}

// A member that must be there (null allowed: it reads as the default).
const Json& Require(const Json& object, const char* name) {
    // The result refers into the given object, which must outlive it.
    const auto it = object.find(name);
    if (it == object.end()) throw std::runtime_error(std::string("\"") + name + "\" is missing");
    return *it;
}

// An object or array member, or a text holding one.
Json Structured(const Json& member, Json::value_t expected, const char* name) {
    // Lets a list arrive either as an array or as a string containing that array; both give the
    // same value. Null becomes an empty container, so callers can loop over it without a test,
    // while a wrong type throws.
    Json value = member.is_string() ? Parse(member.get<std::string>()) : member;
    if (value.is_null()) return expected == Json::value_t::array ? Json::array() : Json::object();
    if (value.type() != expected) throw std::runtime_error(std::string("\"") + name + "\" has the wrong type");
    return value;
}

const char* EnvironmentName(LoginBehavior::Environment env) {
    switch (env) {
        case LoginBehavior::Environment::Dev: return "Dev";
        case LoginBehavior::Environment::Test: return "Test";
        case LoginBehavior::Environment::Prod: return "Prod";
        case LoginBehavior::Environment::Stage: return "Stage";
    }
    // Reached only by a value outside the enumeration, for example one cast from a stored number.
    return "Dev";
}

const char* SessionPlatform() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android: return "Android";
        case engine::RuntimePlatform::IPhonePlayer: return "iOS";
        default: return "EngineEditor";
    }
}

}  // namespace

LoginSession::Settings& LoginSession::settings() {
    // One instance for the whole process, returned by reference so that startup code can fill it;
    // the service address and key must be set before the first lookup.
    static Settings values;
    return values;
}

std::string LoginSession::LookupName(LoginBehavior::Environment env, const std::string& functionSlot) {
    // The slot is tested first, so the Test to Dev mapping applies only without one: Test with
    // slot "a" gives "Test/a", and Test alone gives "Dev".
    if (!functionSlot.empty()) return std::string(EnvironmentName(env)) + "/" + functionSlot;
    return env == LoginBehavior::Environment::Test ? "Dev" : EnvironmentName(env);
}

void LoginSession::ShowUnknownError(bool confirmQuits) {
    ILoginFlow* flow = &flow_;
    auto back = [flow] { flow->backToLogin(); };
    // Both branches are wrapped in std::function because the two lambdas have different types,
    // which the conditional operator could not combine.
    auto confirm = confirmQuits ? std::function<void()>([flow] { flow->quitGame(); }) : std::function<void()>(back);
    flow_.messageBox().openMessageBox(Message::UnknownError, confirm, back);
}

void LoginSession::GetCentral(std::function<void()> onComplete) {
    const LoginBehavior::Environment env = flow_.GetLoginEnvironment();
    LoginBehavior::SetInstrumentation(env);
    // The slot is read on each call, so a lookup repeated after a preview answer sends the name
    // with the new slot.
    const std::string name = LookupName(env, PlayFabManager::Instance()->FunctionSlot());
    (void)GetCentralAPI(
        name, flow_.WhileAlive([this, onComplete](const std::string& text) { OnEnvironmentAnswer(text, onComplete); }),
        flow_.WhileAlive([this](const std::string&) { ShowUnknownError(false); }));
}

void LoginSession::OnEnvironmentAnswer(const std::string& text, const std::function<void()>& onComplete) {
    // Filled locally and stored only after every check has passed, so a refused answer leaves the
    // previous configuration in place.
    Shared::EnvironmentConfiguration configuration;
    try {
        const Json answer = Parse(text);
        if (!answer.is_object()) throw std::runtime_error("not an object");
        // Absent and null are treated alike: an error for a required member, and the default for
        // an optional one. A value of another type is refused even when the member is optional.
        auto member = [&](const char* name, std::string& out, bool required) {
            const auto it = answer.find(name);
            if (it == answer.end() || it->is_null()) {
                if (required) throw std::runtime_error(std::string("no ") + name);
                return;
            }
            if (!it->is_string()) throw std::runtime_error(std::string(name) + " is not a text");
            out = it->get<std::string>();
        };
        member("playFabTitle", configuration.playFabTitle, false);
        member("functionUrl", configuration.functionUrl, true);
        member("functionKey", configuration.functionKey, false);
        // A host without a scheme gets https; any other scheme (plain http included) must pass
        // the endpoint rule, instead of becoming "https://http://...".
        configuration.functionUrl = net::EndpointPolicy::WithDefaultScheme(configuration.functionUrl);
        std::string refused;
        if (!net::EndpointPolicy::IsAllowed(configuration.functionUrl, &refused)) throw std::runtime_error(refused);
    } catch (const std::exception&) {
        // By its size and a masked start only: the answer may be huge, deeply nested or cut off,
        // and its function key never reaches the log.
        engine::Debug::LogError("The environment answer is not usable " + AnswerExcerpt::ForLog(text, "functionKey"));
        ShowUnknownError(false);
        return;
    }
    // The title is copied out before the next statement moves the configuration away, so these two
    // lines must keep their order. onComplete comes last because it may start a call that needs
    // both.
    playfab::PlayFabSettings::staticSettings().TitleId = configuration.playFabTitle;
    PlayFabManager::Instance()->EnvironmentConfiguration(std::move(configuration));
    if (onComplete) onComplete();
}

// The texts and callbacks are taken by value because a coroutine keeps its own copies across the
// suspension; references could outlive what they refer to.
engine::Task<void> LoginSession::GetCentralAPI(std::string environment, std::function<void(const std::string&)> onSuccess,
                                               std::function<void(const std::string&)> onFailed) {
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        if (onFailed) onFailed("NetworkNotReachable");
        co_return;
    }
    nlohmann::ordered_json body;
    body["environment"] = environment;
    body["platform"] = engine::Application::PlatformName(engine::Application::platform());
    body["appVersion"] = engine::Application::version();
    const std::string text = body.dump();
    // Carries the error out of the handler so that the callbacks run outside the try block. An
    // exception thrown by onSuccess is therefore not mistaken for a failed send.
    std::string failure;
    Http::Bytes reply;
    try {
        engine::Task<Http::Bytes> send = Http::ClientAPI::Send(
            settings().environmentServiceUrl + kGetEnvironmentPath, "POST", Http::Bytes(text.begin(), text.end()),
            {Http::SendOption::Headers("x-functions-key", settings().environmentServiceKey), Http::SendOption::MaxRetries(5)});
        reply = co_await send;
    } catch (const std::exception& error) {
        failure = error.what();
        // An empty failure text means success below, so an exception without a message needs a
        // text of its own.
        if (failure.empty()) failure = "GetEnvironment failed";
    }
    if (!failure.empty()) {
        if (onFailed) onFailed(failure);
        co_return;
    }
    if (onSuccess) onSuccess(std::string(reply.begin(), reply.end()));
}

void LoginSession::GetSession() {
    PlayFabManager* manager = PlayFabManager::Instance();
    // The context factory and transfer are installed before the cloud call that follows.
    manager->Init({PlayFabOption::ContextFactory(PlayFabTranferContextFactory::Default()),
                   PlayFabOption::Transfer(PlayFabTransfer::Default())});
    auto arguments = std::make_shared<engine::ValueTable>();
    (*arguments)["version"] = engine::Value(engine::Application::version());
    (*arguments)["platform"] = engine::Value(SessionPlatform());
    (*arguments)["deviceId"] = engine::Value(engine::SystemInfo::deviceUniqueIdentifier());
    (*arguments)["functionSlot"] = engine::Value(manager->FunctionSlot());
    auto keys = std::make_shared<engine::ValueList>();
    keys->push_back(engine::Value("maxStageProgress"));
    (*arguments)["queryStatisticsKeys"] = engine::Value(keys);
    // A reply without text is passed on as "", which Parse refuses, so it ends in the box whose
    // confirm button goes back. A failed call gets the box whose confirm button quits.
    GetSessionAPI(
        arguments, flow_.WhileAlive([this](const std::optional<std::string>& text) { OnSessionAnswer(text.value_or("")); }),
        flow_.WhileAlive([this](const std::optional<playfab::PlayFabError>&) { ShowUnknownError(true); }));
}

void LoginSession::GetSessionAPI(PlayFabManager::ParameterMap arguments, PlayFabManager::SuccessCallback onSuccess,
                                 PlayFabManager::FailureCallback onFailed) {
    try {
        // onFailed is copied while the others are moved, because the handler below still needs it
        // if this call throws.
        PlayFabManager::Instance()->ExecuteCloudScript(kSessionFunction, std::move(arguments), std::move(onSuccess), onFailed);
    } catch (const playfab::PlayFabException&) {
        // Refused before sending (nobody signed in): the call failed.
        if (onFailed) onFailed(std::nullopt);
    }
}

void LoginSession::OnSessionAnswer(const std::string& text) {
    ILoginFlow* flow = &flow_;
    auto back = [flow] { flow->backToLogin(); };
    try {
        const Json answer = Parse(text);
        if (!answer.is_object()) throw std::runtime_error("the answer is not an object");
        // The status is read before the response is required, so a maintenance or upgrade answer
        // may come without one. A missing code counts as 0.
        const auto status = answer.find("statusCode");
        const std::int32_t statusCode = status == answer.end() ? 0 : Cast::ToInt(ToValue(*status), 0);
        if (statusCode == Shared::SessionCode::Maintenance) {
            flow_.messageBox().openMessageBox(Message::Maintenance, [flow] { flow->quitGame(); }, back);
            return;
        }
        if (statusCode == Shared::SessionCode::StoreUpgrade) {
            flow_.messageBox().openMessageBox(Message::AppUpdate, [this] { OpenURLToStore(); }, back);
            return;
        }
        const Json response = Structured(Require(answer, "response"), Json::value_t::object, "response");
        PlayFabManager* manager = PlayFabManager::Instance();
        if (statusCode == Shared::SessionCode::PreviewReconnect) {
            const auto slot = response.find("previewSlot");
            // Stored before GetCentral, which builds the lookup name from it; without the member
            // the slot is cleared. The session call then runs again against the newly looked-up
            // environment.
            manager->FunctionSlot(slot == response.end() ? std::string() : Cast::ToString(ToValue(*slot)));
            GetCentral([this] { GetSession(); });
            return;
        }
        ApplicationLifeCycle* lifeCycle = ApplicationLifeCycle::Instance();
        lifeCycle->debug = Cast::ToBool(ToValue(Require(response, "debug")));
        const auto edition = response.find("edition");
        std::int32_t editionValue = 0;
        // The edition has its own handler, so an unreadable value falls back to 0 instead of
        // failing the whole answer.
        try {
            if (edition != response.end()) editionValue = Cast::ToInt(ToValue(*edition), 0);
        } catch (const std::exception&) {
            editionValue = 0;
        }
        // The range is tested before the cast so that no number outside 0 to 3 becomes an
        // AppEdition: 7 gives release.
        lifeCycle->appEdition = editionValue >= 0 && editionValue <= 3 ? static_cast<AppEdition>(editionValue) : AppEdition::release;

        LoginFlowData& data = flow_.flow();
        // Emptied first, because a repeated session call would otherwise append its servers to the
        // old ones and shift what the index means.
        data.resourceCDNList.clear();
        for (const Json& base : Structured(Require(response, "cdn"), Json::value_t::array, "cdn"))
            data.resourceCDNList.push_back(Cast::ToString(ToValue(base)));
        data.cdnRegionList.clear();
        for (const Json& region : Structured(Require(response, "cdnRegionList"), Json::value_t::array, "cdnRegionList")) {
            std::vector<std::int32_t> ids;
            // Each inner list may again be an array or a text holding one: [[1,2],[3]] gives two
            // lists, of two ids and one id.
            for (const Json& id : Structured(region, Json::value_t::array, "cdnRegionList")) ids.push_back(Cast::ToInt(ToValue(id)));
            data.cdnRegionList.push_back(std::move(ids));
        }
        data.resourceCDNIndex = LoginContentUpdate::GetDefaultCDNIndex();
        // Tested against the list just read: with two servers, 0 and 1 pass and 2 throws, and an
        // empty list refuses every index. Past this point CurrentCDN has an entry to return.
        if (data.resourceCDNIndex < 0 || static_cast<std::size_t>(data.resourceCDNIndex) >= data.resourceCDNList.size())
            throw std::out_of_range("the content server index " + std::to_string(data.resourceCDNIndex) + " is outside the list");
        manager->Revision(Cast::ToString(ToValue(Require(response, "revision"))));
        manager->UserCreateAt(Cast::ToDateTime(ToValue(Require(response, "userCreateAt"))));
        manager->DownloadPhaseEvaluator(Cast::ToInt(ToValue(Require(response, "downloadPhaseEvaluator"))));
        PlayFabManager::StatisticTable statistics;
        // Kept in a named variable because items() only refers to the object; called on a
        // temporary, it would leave the loop reading destroyed data before C++23.
        const Json statisticsMember = Structured(Require(response, "statistics"), Json::value_t::object, "statistics");
        for (const auto& [name, value] : statisticsMember.items())
            statistics[name] = Cast::ToDouble(ToValue(value), 0);
        manager->Statistics(std::move(statistics));
        const engine::Value session = ToValue(Require(response, "session"));
        // The same member serves twice, as text for telemetry and as a number for the manager.
        ApplicationInsights::SetSessionId(Cast::ToString(session));
        manager->SetSession(Cast::ToInt(session, 0));

        flow_.SetVersionText(LoginVersionLabel::SessionText());
        // Last, so the flow moves on only after every required member has been read and stored. It
        // is still inside the try block, so an exception thrown while changing state also opens
        // the error box.
        flow_.ChangeState(LoginBehavior::State::CheckResVersion);
    } catch (const std::exception& error) {
        engine::Debug::LogError(text);
        engine::Debug::LogError(Morvant::Utility::StringFormat::Format("GetSession 錯誤: {0}", std::string(error.what())));
        ShowUnknownError(false);
    }
}

void LoginSession::OpenURLToStore() {
    // Used as the store key on Android and in the default case; the iOS branch takes the id from
    // the settings instead.
    const std::string package = engine::Application::identifier();
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android: engine::Application::OpenURL("market://details?id=" + package); break;
        case engine::RuntimePlatform::IPhonePlayer:
            engine::Application::OpenURL("itms-apps://" + settings().appStoreHost + "/app/id" + settings().appStoreId);
            break;
        default: engine::Application::OpenURL("https://" + settings().playStoreHost + "/store/apps/details?id=" + package); break;
    }
    // Runs on every platform once the store page has been requested, so the outdated client does
    // not stay open behind it.
    flow_.quitGame();
}

}  // namespace Project
