// The environment lookup and the "Session" call against the local backend on 127.0.0.1.
#include "LoginStepsTestSupport.h"

#include "platform/core/SystemInfo.h"
#include "services/telemetry/ApplicationInsights.h"

namespace loginsteps {
namespace {

using Env = LoginBehavior::Environment;
using Project::LoginSession;
using Project::PlayFabManager;

// An empty slot sends the bare environment name, with Test mapped to Dev. A slot is appended after
// a slash and keeps the real name, so Test with p1 becomes "Test/p1" and not "Dev/p1".
TEST(LoginSessionNameTest, TestGoesAsDevOnlyWithoutASlot) {
    const struct {
        Env env;
        const char* slot;
        const char* sent;
    } cases[] = {{Env::Dev, "", "Dev"},          {Env::Test, "", "Dev"},   {Env::Prod, "", "Prod"},
                 {Env::Stage, "", "Stage"},      {Env::Test, "p1", "Test/p1"}, {Env::Prod, "p1", "Prod/p1"}};
    for (const auto& c : cases) EXPECT_EQ(LoginSession::LookupName(c.env, c.slot), c.sent) << c.sent;
}

class LoginSessionTest : public LoginStepsTest {
protected:
    nlohmann::json LookupBody(std::size_t i) const {
        const auto requests = server->ReceivedAt("/api/GetEnvironment");
        // With too few requests this gives a null value instead of reading past the end. Indexing
        // that null by name yields null again, so the caller's comparison fails cleanly rather
        // than crashing.
        return i < requests.size() ? nlohmann::json::parse(requests[i].body) : nlohmann::json();
    }
    // No log line carries the environment key or the function key.
    void ExpectNoSecretLogged() const {
        for (const auto& entry : log.Lines()) {
            EXPECT_EQ(entry.text.find(server->settings().environmentKey), std::string::npos) << entry.text;
            EXPECT_EQ(entry.text.find(server->settings().functionKey), std::string::npos) << entry.text;
        }
    }
};

TEST_F(LoginSessionTest, LookupPostsTheEnvironmentAndAppliesTheAnswer) {
    engine::Application::SetVersion("1.2.3");
    // Test without a slot is chosen so that the request body also proves the renaming: it has to
    // say "Dev".
    flow->loginEnvironment = Env::Test;
    bool completed = false;
    flow->session.GetCentral([&] { completed = true; });
    ASSERT_TRUE(Pump([&] { return completed; }));

    const auto request = server->ReceivedAt("/api/GetEnvironment").at(0);
    // The body is compared as text, so the order of the members and the absence of spaces are part
    // of what is checked.
    EXPECT_EQ(request.body, R"({"environment":"Dev","platform":"Android","appVersion":"1.2.3"})");
    EXPECT_EQ(request.Header("x-functions-key"), server->settings().environmentKey);
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    // 36 characters is the length of a UUID in its hyphenated form, 32 hex digits and 4 hyphens.
    // The value differs from call to call, so only its length can be checked.
    EXPECT_EQ(request.Header("Idempotency-Key").size(), 36u);
    const auto& configuration = PlayFabManager::Instance()->EnvironmentConfiguration();
    EXPECT_EQ(configuration.functionUrl, server->baseUrl());
    EXPECT_EQ(configuration.functionKey, server->settings().functionKey);
    EXPECT_EQ(playfab::PlayFabSettings::staticSettings().TitleId, server->settings().titleId);
    EXPECT_FALSE(flow->boxShown());
    ExpectNoSecretLogged();
}

TEST_F(LoginSessionTest, FunctionHostGetsHttpsOnlyWhenItHasNoScheme) {
    const struct {
        std::string answer;
        const char* functionUrl;  // null: unreadable
    } cases[] = {
        {R"({"playFabTitle":"T","functionUrl":"fn.example","functionKey":"k"})", "https://fn.example"},
        {R"({"playFabTitle":"T","functionUrl":"https://fn.example/","functionKey":"k"})", "https://fn.example/"},
        {R"({"playFabTitle":"T","functionUrl":"http://fn.example","functionKey":"secret-k"})", nullptr},
        {R"({"playFabTitle":"T","functionKey":"secret-k"})", nullptr},
        {R"({"playFabTitle":"T","functionUrl":5})", nullptr},
        {"<html>gateway</html>", nullptr},
        // Cut off: not JSON, the key still masked.
        {R"({"playFabTitle":"T","functionUrl":"https://fn.example","functionKey":"secret-k)", nullptr},
        // Nested without end: refused, and logged without walking it.
        {R"({"functionKey":"secret-k","functionUrl":)" + std::string(100000, '['), nullptr},
        {std::string(100000, '[') + std::string(100000, ']'), nullptr},
        // Huge: only its start is logged.
        {R"({"functionUrl":"http://fn.example","pad":")" + std::string(1 << 20, 'x') + R"(","functionKey":"secret-k"})", nullptr},
    };
    for (const auto& c : cases) {
        flow = std::make_unique<FakeFlow>();
        // The configuration sits in a shared manager. Clearing it first means the address found
        // afterwards can only come from this answer, and lets a refused answer be checked for
        // having stored nothing.
        PlayFabManager::Instance()->EnvironmentConfiguration({});
        log.Clear();
        bool completed = false;
        // The answer is handed over directly, without a server or a pump, so its effects must be
        // there as soon as the call returns.
        flow->session.OnEnvironmentAnswer(c.answer, [&] { completed = true; });
        if (c.functionUrl) {
            // Some answers are 100,000 characters or longer, so a failure prints just the first
            // 80.
            EXPECT_TRUE(completed) << c.answer.substr(0, 80);
            EXPECT_EQ(PlayFabManager::Instance()->EnvironmentConfiguration().functionUrl, c.functionUrl);
            continue;
        }
        EXPECT_FALSE(completed) << c.answer.substr(0, 80);
        EXPECT_TRUE(flow->boxShown()) << c.answer.substr(0, 80);
        EXPECT_EQ(flow->boxText(), FakeFlow::TextOf(Message::UnknownError));
        EXPECT_TRUE(PlayFabManager::Instance()->EnvironmentConfiguration().functionUrl.empty());
        EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << c.answer.substr(0, 80);
        for (const auto& entry : log.Lines()) {
            // The key is searched for in every captured line, not only in errors, and also for
            // answers that can't be parsed, where masking can't rely on reading the member.
            EXPECT_EQ(entry.text.find("secret-k"), std::string::npos) << entry.text;
            if (entry.type != engine::LogType::Error) continue;
            // The error line must name the full size of the answer although it quotes only a part.
            // The last case is over 1,048,576 bytes long, yet its line has to stay within 400.
            EXPECT_NE(entry.text.find("(" + std::to_string(c.answer.size()) + " bytes)"), std::string::npos) << entry.text;
            EXPECT_LE(entry.text.size(), 400u) << "a bounded excerpt";
        }
        flow->messageBox().onMessageBoxConfirmed();
        EXPECT_EQ(flow->backs, 1);
    }
}

TEST_F(LoginSessionTest, NoNetworkFailsWithoutARequest) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    bool completed = false;
    std::string failure;
    // The failure is expected straight after the call, without pumping frames: the reachability
    // check comes before anything is sent.
    auto task = flow->session.GetCentralAPI("Dev", [&](const std::string&) { completed = true; }, [&](const std::string& f) { failure = f; });
    EXPECT_EQ(failure, "NetworkNotReachable");
    // The same condition one level up: GetCentral turns the failure into the message box and never
    // calls its completion.
    flow->session.GetCentral([&] { completed = true; });
    EXPECT_TRUE(flow->boxShown());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(server->ReceivedAt("/api/GetEnvironment").empty());
    // Cancel is used here and confirm in the tests around it. For a failed lookup both buttons
    // lead back to the login.
    flow->messageBox().onMessageBoxCanceled();
    EXPECT_EQ(flow->backs, 1);
}

TEST_F(LoginSessionTest, LookupRefusedByTheServiceShowsUnknownError) {
    server->SetFault("/api/GetEnvironment", {.status = 500});
    bool completed = false;
    flow->session.GetCentral([&] { completed = true; });
    // The wait is for the box and not for completion, because a refused lookup never completes.
    ASSERT_TRUE(Pump([&] { return flow->boxShown(); }));
    EXPECT_FALSE(completed);
    EXPECT_EQ(server->ReceivedAt("/api/GetEnvironment").size(), 1u) << "a 500 stops the retries";
    flow->messageBox().onMessageBoxConfirmed();
    EXPECT_EQ(flow->backs, 1);
    EXPECT_EQ(flow->quits, 0);
    ExpectNoSecretLogged();
}

TEST_F(LoginSessionTest, SessionAnswerHandsTheClientItsSession) {
    engine::Application::SetVersion("1.2.3");
    engine::SystemInfo::SetDeviceUniqueIdentifier("device-7");
    // Steps are off so that entering GetSession doesn't start the call by itself, which would send
    // it twice with the explicit call below. It also keeps the following CheckResVersion from
    // starting a content update.
    flow->runSteps = false;
    // The stored server choice is set before the answer arrives, because the answer handling takes
    // it over as resourceCDNIndex, checked further down.
    engine::PlayerPrefs::SetInt("cdnindex", 1);
    // Several members come as strings on purpose: "3" must arrive as the number 3, "9" as 9, and
    // the region list and the statistics as JSON inside a string. The cdn list is given empty, yet
    // the flow is expected to end up with the server's content bases.
    server->SetSessionResponse({{"debug", true},
                                {"edition", 2},
                                {"cdn", nlohmann::json::array()},
                                {"cdnRegionList", "[[0,1],[2]]"},
                                {"revision", "r42"},
                                {"userCreateAt", "2024-01-02T03:04:05"},
                                {"downloadPhaseEvaluator", "3"},
                                {"statistics", R"({"maxStageProgress":"12"})"},
                                {"session", "9"}});
    SignIn();
    // Recording this state first gives states.back() a valid element while the pump runs. On an
    // empty list that call would be undefined.
    flow->ChangeState(State::GetSession);
    flow->session.GetSession();
    ASSERT_TRUE(Pump([&] { return flow->states.back() != State::GetSession || flow->boxShown(); }));
    ASSERT_EQ(flow->states.back(), State::CheckResVersion) << flow->boxText();

    const auto call = server->FunctionCalls().back();
    EXPECT_EQ(call.functionName, "Session");
    // ordered_json keeps the members in the order they were sent. The plain json type sorts them
    // by name, which would make the order check below meaningless.
    const auto sent = nlohmann::ordered_json::parse(server->ReceivedAt("/api/Direct/ExecuteFunction").back().body);
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent["FunctionParameter"].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "platform", "deviceId", "functionSlot", "queryStatisticsKeys", "session"}));
    EXPECT_EQ(call.parameters["platform"], "Android");
    EXPECT_EQ(call.parameters["deviceId"], "device-7");
    EXPECT_EQ(call.parameters["queryStatisticsKeys"], nlohmann::json::array({"maxStageProgress"}));

    auto* lifeCycle = Project::ApplicationLifeCycle::Instance();
    EXPECT_TRUE(lifeCycle->debug);
    EXPECT_EQ(lifeCycle->appEdition, Project::AppEdition::review);
    EXPECT_EQ(flow->flow().resourceCDNList, server->contentBases());
    EXPECT_EQ(flow->flow().cdnRegionList, (std::vector<std::vector<std::int32_t>>{{0, 1}, {2}}));
    // Index 1 comes from the saved preference and not from the answer, which carries no index.
    EXPECT_EQ(flow->flow().resourceCDNIndex, 1);
    auto* manager = PlayFabManager::Instance();
    EXPECT_EQ(manager->Revision(), "r42");
    EXPECT_EQ(manager->UserCreateAt().Year(), 2024);
    EXPECT_EQ(manager->DownloadPhaseEvaluator(), 3);
    EXPECT_EQ(manager->Statistics().at("maxStageProgress"), 12.0);
    EXPECT_EQ(manager->GetSession(), 9);
    // Put together as version, ".rv", revision, "." and title: with version 1.2.3 and revision r42
    // the text starts "1.2.3.rvr42.", and the player's ID follows on a second line.
    EXPECT_EQ(flow->versionText, "1.2.3.rvr42." + server->settings().titleId + "\nID: " + sdk::BackendPlayerId::Get());
    ExpectNoSecretLogged();
}

TEST_F(LoginSessionTest, PreviewSlotLooksUpAgainAndCallsInThatSlot) {
    flow->runSteps = false;
    // The first call goes out without a slot and learns of p1 from the server. The client then
    // looks the environment up again under that slot and repeats the call in it, and only then
    // moves on.
    server->SetPreviewSlot("p1");
    SignIn();
    flow->session.GetSession();
    ASSERT_TRUE(Pump([&] { return !flow->states.empty() || flow->boxShown(); }));
    ASSERT_EQ(flow->states, std::vector<State>{State::CheckResVersion}) << flow->boxText();
    // Index 0 is the lookup made by SignIn, so the one caused by the slot is at index 1. The
    // environment is Dev by default, which gives "Dev/p1".
    EXPECT_EQ(LookupBody(1)["environment"], "Dev/p1");
    const auto calls = server->FunctionCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].parameters["functionSlot"], "");
    EXPECT_EQ(calls[1].parameters["functionSlot"], "p1");
    EXPECT_EQ(PlayFabManager::Instance()->FunctionSlot(), "p1");
    EXPECT_TRUE(flow->versionText.find("." + server->settings().titleId + ".p1\nID: ") != std::string::npos) << flow->versionText;
    // The slot is kept in the shared manager, which outlives this test's flow, so it is cleared
    // again here.
    PlayFabManager::Instance()->FunctionSlot("");
}

TEST_F(LoginSessionTest, MaintenanceAndStoreUpgradeStopThePlayer) {
    flow->runSteps = false;
    engine::Application::SetIdentifier("com.example.game");
    SignIn();
    // Status 10 has to lead to the maintenance box, whose confirm button quits the game. Status 20
    // below leads to the update box, where confirm opens the store as well and cancel goes back.
    server->SetSessionStatus(10);
    flow->session.GetSession();
    ASSERT_TRUE(Pump([&] { return flow->boxShown(); }));
    EXPECT_EQ(flow->boxText(), FakeFlow::TextOf(Message::Maintenance));
    flow->messageBox().onMessageBoxConfirmed();
    EXPECT_EQ(flow->quits, 1);

    server->SetSessionStatus(20);
    flow->session.GetSession();
    ASSERT_TRUE(Pump([&] { return flow->boxShown(); }));
    EXPECT_EQ(flow->boxText(), FakeFlow::TextOf(Message::AppUpdate));
    flow->messageBox().onMessageBoxCanceled();
    EXPECT_EQ(flow->backs, 1);
    // Cancel closed the question, so the answer is fed in once more to try the other button. The
    // status is a string this time, which must count the same as the number 20.
    flow->session.OnSessionAnswer(R"({"statusCode":"20"})");
    flow->messageBox().onMessageBoxConfirmed();
    EXPECT_EQ(engine::Application::openedURLs().back(), "market://details?id=com.example.game");
    // One quit from the maintenance box and one from the store confirm. The cancelled box in
    // between added to backs instead.
    EXPECT_EQ(flow->quits, 2);
    EXPECT_TRUE(flow->states.empty());
}

TEST_F(LoginSessionTest, StorePagePerPlatform) {
    // The identifier ends up in the Android and the web address. The iPhone address uses the
    // numeric store id that SetUp puts into the session settings.
    engine::Application::SetIdentifier("com.example.game");
    const std::pair<engine::RuntimePlatform, const char*> cases[] = {
        {engine::RuntimePlatform::Android, "market://details?id=com.example.game"},
        {engine::RuntimePlatform::IPhonePlayer, "itms-apps://apps.apple.com/app/id123456789"},
        {engine::RuntimePlatform::LinuxPlayer, "https://play.google.com/store/apps/details?id=com.example.game"}};
    for (const auto& [platform, url] : cases) {
        engine::Application::SetPlatform(platform);
        flow->session.OpenURLToStore();
        EXPECT_EQ(engine::Application::openedURLs().back(), url);
    }
    // Opening the store page also quits the game, once for each of the three platforms.
    EXPECT_EQ(flow->quits, 3);
}

TEST_F(LoginSessionTest, AnswerReadingIsLenientButNeedsEveryMemberButEdition) {
    flow->runSteps = false;
    engine::PlayerPrefs::SetInt("cdnindex", 0);
    // A complete answer in its loosest accepted form: debug is null and must read as false, the
    // creation time is in month/day/year form, and the region list and statistics are plain JSON
    // instead of strings.
    const nlohmann::json full = {{"debug", nullptr},  {"edition", 3},        {"cdn", {"https://a.example", "https://b.example"}},
                                 {"cdnRegionList", nlohmann::json::array()}, {"revision", "r"}, {"userCreateAt", "1/2/2024 3:04:05"},
                                 {"downloadPhaseEvaluator", 0}, {"statistics", {{"maxStageProgress", 4}}}, {"session", 2}};
    // Works on a copy, so full stays complete for the other cases.
    auto without = [&](const char* member) {
        nlohmann::json r = full;
        r.erase(member);
        return r;
    };
    // The usable rows cover a numeric status, a status and response given as strings, and a
    // missing edition, which falls back to release. The others lack a needed member, lack the
    // response, hold an unreadable date or aren't JSON at all. Status -1 is accepted when a
    // response comes with it and refused without one.
    const struct {
        std::string answer;
        bool usable;
        Project::AppEdition edition;
    } cases[] = {
        {nlohmann::json{{"statusCode", 1}, {"response", full}}.dump(), true, Project::AppEdition::develop},
        {nlohmann::json{{"statusCode", "-1"}, {"response", full.dump()}}.dump(), true, Project::AppEdition::develop},
        {nlohmann::json{{"statusCode", 1}, {"response", without("edition")}}.dump(), true, Project::AppEdition::release},
        {nlohmann::json{{"statusCode", 1}, {"response", without("revision")}}.dump(), false, {}},
        {nlohmann::json{{"statusCode", 1}, {"response", without("cdn")}}.dump(), false, {}},
        {nlohmann::json{{"statusCode", -1}}.dump(), false, {}},
        {R"({"statusCode":1,"response":{"userCreateAt":"yesterday"}})", false, {}},
        {"not json", false, {}},
    };
    for (const auto& c : cases) {
        flow = std::make_unique<FakeFlow>();
        // The switch belongs to the flow, so each new flow needs it set again. Otherwise a usable
        // answer would start the content update.
        flow->runSteps = false;
        log.Clear();
        flow->session.OnSessionAnswer(c.answer);
        if (c.usable) {
            EXPECT_EQ(flow->states, std::vector<State>{State::CheckResVersion}) << c.answer;
            EXPECT_EQ(Project::ApplicationLifeCycle::Instance()->appEdition, c.edition) << c.answer;
            EXPECT_FALSE(Project::ApplicationLifeCycle::Instance()->debug);
            continue;
        }
        // No state may be recorded: an answer that is only partly usable must not move the flow
        // on.
        EXPECT_TRUE(flow->states.empty()) << c.answer;
        EXPECT_EQ(flow->boxText(), FakeFlow::TextOf(Message::UnknownError)) << c.answer;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, c.answer)) << c.answer;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "GetSession 錯誤: ")) << c.answer;
        flow->messageBox().onMessageBoxConfirmed();
        // For an unusable answer confirm goes back to the login, whereas for a failed call it
        // quits the game.
        EXPECT_EQ(flow->backs, 1);
        EXPECT_EQ(flow->quits, 0);
    }
}

TEST_F(LoginSessionTest, ServerIndexOutsideTheListEndsInUnknownError) {
    flow->runSteps = false;
    // The answer lists a single server, so 0 is the only valid index. The saved 1 must be caught
    // while the answer is handled, before any step uses it to pick a server.
    engine::PlayerPrefs::SetInt("cdnindex", 1);
    flow->session.OnSessionAnswer(
        R"({"statusCode":1,"response":{"debug":false,"cdn":["https://a.example"],"cdnRegionList":[],"revision":"r",)"
        R"("userCreateAt":"2024-01-02T03:04:05","downloadPhaseEvaluator":0,"statistics":{},"session":1}})");
    EXPECT_TRUE(flow->states.empty());
    EXPECT_EQ(flow->boxText(), FakeFlow::TextOf(Message::UnknownError));
}

TEST_F(LoginSessionTest, FailedCallConfirmQuitsCancelGoesBack) {
    flow->runSteps = false;
    SignIn();
    // The fault is set after SignIn, so the sign-in runs undisturbed and only the "Session" call
    // meets the 500.
    server->SetFault("/api/Direct/ExecuteFunction", {.status = 500});
    flow->session.GetSession();
    ASSERT_TRUE(Pump([&] { return flow->boxShown(); }));
    EXPECT_EQ(flow->boxText(), FakeFlow::TextOf(Message::UnknownError));
    flow->messageBox().onMessageBoxConfirmed();
    EXPECT_EQ(flow->quits, 1);
    EXPECT_EQ(flow->backs, 0);
    ExpectNoSecretLogged();

    // Nobody signed in: the call is refused before sending, the same box.
    sdk::BackendPlayerId::Set("");
    playfab::PlayFabSettings::Reset();
    flow->session.GetSession();
    // The box is up without any pumping, which shows that the call is refused on the spot and not
    // by an answer from the server.
    EXPECT_TRUE(flow->boxShown());
    flow->messageBox().onMessageBoxCanceled();
    EXPECT_EQ(flow->backs, 1);
}

}  // namespace
}  // namespace loginsteps
