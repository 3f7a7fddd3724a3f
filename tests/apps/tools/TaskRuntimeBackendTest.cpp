/*
 * Runs the task scheduler against a local HTTP server inside the test process and judges it mostly
 * by what that server received: function calls, chat notices and notification posts. The fixture
 * starts the server first, then hands its addresses and keys to the SDK and the runtime. Most
 * tests call Load to get through the administrative sign-in, then either move the game clock
 * across a schedule's start or push a single task with RunNow. Results arrive while frames run, so
 * tests wait on a condition with RunUntil before they check. Functions and faults set on the
 * server decide how it answers.
 */
#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "apps/backend/LocalBackendServer.h"
#include "login/PlayFabManager.h"
#include "platform/core/SystemInfo.h"
#include "platform/net/EndpointPolicy.h"
#include "tools/TaskRuntimeFixture.h"
#include "tools/TaskScheduleStore.h"

namespace tasktest {
namespace {

using Project::LocalBackend::Fault;
using Project::LocalBackend::FunctionCall;
using Project::LocalBackend::FunctionOutcome;

// The scheduler against the local backend on 127.0.0.1: administrative sign-in, function
// host, chat webhook and notification service; the external data set selected.
class TaskRuntimeBackendTest : public TaskRuntimeFixture {
protected:
    void SetUp() override {
        TaskRuntimeFixture::SetUp();
        // The server has no certificate here and speaks plain HTTP, which the endpoint policy
        // refuses to the loopback unless this is a development build.
        net::EndpointPolicy::OverrideDevelopmentBuild(true);
        // Must come before the addresses are read below, since they carry the port of the running
        // server.
        ASSERT_TRUE(server.Start());
        auto& sdk = playfab::PlayFabSettings::staticSettings();
        sdk.BackendUrl = server.baseUrl();
        sdk.RequestTimeoutSeconds = 5;
        Project::PlayFabManager::Instance()->EnvironmentConfiguration({server.settings().titleId, server.baseUrl(), server.settings().functionKey});
        TaskRuntimeSettings secrets;
        secrets.externalTitle = {server.settings().titleId, server.settings().adminSecretKey};
        secrets.webhookUrl = server.webhookUrl();
        secrets.notifyUrl = server.notifyUrl();
        secrets.notifyToken = server.settings().notifyToken;
        runtime->settings = secrets;
        // Selects data set 1, the external one, after its keys are in place. Load saves its
        // schedules under the same number.
        runtime->server(1);
        // Answers with an empty object and no error, which counts as success. Tests that need
        // other functions add their own.
        server.SetFunction("Grant", [](const FunctionCall&) { return FunctionOutcome{nlohmann::json::object(), std::nullopt}; });
    }
    void TearDown() override {
        // The server stops while the runtime's fixture is still standing, and the shared manager
        // is emptied so that no later test inherits this server's address.
        server.Stop();
        net::EndpointPolicy::OverrideDevelopmentBuild(std::nullopt);
        Project::PlayFabManager::Instance()->EnvironmentConfiguration({});
        TaskRuntimeFixture::TearDown();
    }

    // The chat notices received so far, in order.
    // The notices whose bodies have arrived: the backend keeps a request as it comes in and adds
    // its body once routing has read it.
    std::vector<std::string> Notices() const {
        // Built anew from the server's record on each call, so two calls in a row may differ in
        // length while notices are still arriving.
        std::vector<std::string> out;
        for (const auto& request : server.Received())
            if (request.path.rfind("/api/webhooks/", 0) == 0 && !request.body.empty())
                out.push_back(request.FormField("content"));
        return out;
    }
    std::vector<FunctionCall> CallsOf(const std::string& name) const {
        std::vector<FunctionCall> out;
        for (const auto& call : server.FunctionCalls())
            if (call.functionName == name) out.push_back(call);
        return out;
    }
    // Loads the external data set's schedules from the store file through the sign-in.
    void Load(const TaskRuntime::Schedules& schedules) {
        std::string error;
        ASSERT_TRUE(TaskScheduleStore::Save(1, schedules, error)) << error;
        // An empty list counts as loaded too, so Load({}) serves tests that need only the sign-in.
        ASSERT_TRUE(RunUntil([&] { return runtime->externalData.schedules.has_value(); }));
    }
    // Runs an immediate task and answers its outcome.
    bool RunNow(const TaskRuntime::ExecuteTask& task) {
        // Stays empty until the task answers, which keeps "no answer yet" apart from "failed".
        // Without an answer the result is also false, but the check on the wait then fails the
        // test.
        std::optional<bool> outcome;
        runtime->pushExecuteTaskToQueue(task, [&](bool ok) { outcome = ok; });
        EXPECT_TRUE(RunUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(false);
    }

    Project::LocalBackend::LocalBackendServer server;
};

TEST_F(TaskRuntimeBackendTest, SchedulesLoadAfterTheAdministrativeSignInAndAWrongKeyNeverShows) {
    Load({Schedule("Daily", At(2024, 5, 1, 10), 1, {Task("Grant")})});
    ASSERT_EQ(runtime->externalData.schedules->size(), 1u);
    EXPECT_EQ((*runtime->externalData.schedules)[0]->name, "Daily");
    const auto signIns = server.ReceivedAt("/Authentication/GetEntityToken");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(signIns[0].Header("X-SecretKey"), server.settings().adminSecretKey);

    // Another title key: the data set stays loading and the key shows in no log line.
    TaskRuntimeSettings wrong = *runtime->settings;
    wrong.externalTitle.DeveloperSecretKey = "WRONGKEY0123456789";
    // A second runtime that differs from the first only in its key. The first is switched off
    // below, so the awaited error comes from this one.
    auto* other = engine::GameObject::Create("Other")->AddComponent<TaskRuntime>();
    other->settings = wrong;
    runtime->gameObject()->SetActive(false);
    ASSERT_TRUE(RunUntil([&] { return log.Contains(engine::LogType::Error, "administrative sign-in of 美版正式 failed"); }));
    EXPECT_FALSE(other->externalData.schedules.has_value());
    for (const auto& line : log.Lines()) {
        // Searches for the start of the key only, so a shortened key in a log line would be caught
        // as well.
        EXPECT_EQ(line.text.find("WRONGKEY"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(server.settings().webhookToken), std::string::npos) << line.text;
    }
}

TEST_F(TaskRuntimeBackendTest, AnExternalRunPostsItsNoticesWaitsBetweenTasksAndWritesItsLog) {
    // The middle task is switched off: it is never called, and the notice after the first task
    // names the second Grant as the next one.
    Load({Schedule("Daily", At(2024, 5, 1, 10), 1, {Task("Grant"), Task("Skipped", false), Task("Grant")}, {5, 0})});
    // The two frames lie on either side of the 10:00:00 start. The notice gives 10-00-03, the time
    // of the frame that started the run, not the planned time.
    FramesAt({At(2024, 5, 1, 9, 59, 59), At(2024, 5, 1, 10, 0, 3)});
    // The clock stands here for the rest of the run, so the run ends at 10:07:15 and lasts 7
    // minutes 12 seconds, the 432 seconds in the closing notice.
    now = At(2024, 5, 1, 10, 7, 15);
    ASSERT_TRUE(RunUntil([&] { return CallsOf("Grant").size() == 1 && Notices().size() >= 2; }));
    EXPECT_EQ(Notices()[1], "[美版正式] 任務 [Grant] 已執行完成，將於 5 分鐘後執行下一個任務 Grant");
    // Stops 10 seconds short of the 300 the pause needs. The pause runs on frame time, as the
    // clock set above does not move.
    testsupport::RunAppFramesFor(290, 10.0f);
    EXPECT_EQ(CallsOf("Grant").size(), 1u) << "the second task waits 5 minutes of game time";
    ASSERT_TRUE(RunUntil([&] { return Notices().size() == 3; }));
    EXPECT_EQ(CallsOf("Grant").size(), 2u);
    EXPECT_TRUE(CallsOf("Skipped").empty());
    EXPECT_EQ(CallsOf("Grant")[0].entityId, server.settings().titleId) << "called as the title";
    const std::vector<std::string> expected = {
        "[美版正式] 開始執行排程: [Daily]，開始時間: 2024-05-01 10-00-03",
        "[美版正式] 任務 [Grant] 已執行完成，將於 5 分鐘後執行下一個任務 Grant",
        "[美版正式] 排程 [Daily] 執行完成，結束時間: 2024-05-01 10-07-15，共 432 秒鐘",
    };
    EXPECT_EQ(Notices(), expected);
    // The file is named after the end time and holds the opening and closing notices, without the
    // one between tasks.
    std::ifstream in(TaskLogs() / "Daily_20240501100715.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected[0] + "\n" + expected[2] + "\n");
    EXPECT_TRUE(runtime->latestScheduleFailedMessage.empty());
}

TEST_F(TaskRuntimeBackendTest, AFailingCallIsMadeTenTimesWithNoPauseThenReported) {
    Load({});
    // Set after Load, and on the function route only, so the sign-in is already done and each of
    // the ten attempts meets the error.
    server.SetFault("/api/Direct/ExecuteFunction", Fault{500});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunNow(*Task("Grant")));
    EXPECT_EQ(server.ReceivedAt("/api/Direct/ExecuteFunction").size(), 10u);
    // Measured on the real clock. Nine pauses of a little over a second between the ten attempts
    // would already break this bound.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(log.Contains("Grant: failed"));
}

TEST_F(TaskRuntimeBackendTest, PlayerSetsComeFromSegmentsAndFromSharedDataLeftByEarlierTasks) {
    Load({});
    server.SetFunction("GetPlayersInSegment", [](const FunctionCall& call) {
        EXPECT_EQ(call.parameters["SegmentId"], "S1");
        return FunctionOutcome{{{"SegmentName", "Whales"}, {"PlayerIds", {"P1", "P2", "P3"}}}, std::nullopt};
    });
    server.SetFunction("PickWinners", [](const FunctionCall&) {
        // The shared value is a JSON array written out as text, so the runtime has to parse the
        // string under "winners" to get P2 and P3.
        return FunctionOutcome{{{"sharedData", {{"winners", nlohmann::json::array({"P2", "P3"}).dump()}}}}, std::nullopt};
    });
    auto segment = Task("Grant");
    segment->segmentId = "S1";
    // These arguments are joined with the player's id in each call, so P3's call carries both
    // PlayFabId and amount.
    segment->functionArguments = R"({"amount":5})";
    EXPECT_TRUE(RunNow(*segment));
    auto grants = CallsOf("Grant");
    ASSERT_EQ(grants.size(), 3u);
    EXPECT_EQ(grants[2].parameters["PlayFabId"], "P3");
    EXPECT_EQ(grants[2].parameters["amount"], 5);

    EXPECT_TRUE(RunNow(*Task("PickWinners")));
    auto shared = Task("Grant");
    // With this option the players come from the shared data that PickWinners left under
    // playersKey, not from a segment.
    shared->multiPlayerOption = 1;
    shared->playersKey = "winners";
    EXPECT_TRUE(RunNow(*shared));
    grants = CallsOf("Grant");
    // The three segment calls are still in the record. The two winners make five, and index 3 is
    // the first of the new calls.
    ASSERT_EQ(grants.size(), 5u);
    EXPECT_EQ(grants[3].parameters["PlayFabId"], "P2");
    shared->playersKey = "nobody";
    EXPECT_FALSE(RunNow(*shared)) << "no player list under that key";

    // The window's segment lookup fills the name and the count.
    runtime->segmentIdsToLoad = {"S1"};
    runtime->segmentPlayerCountToLoad = {"S1"};
    // The runtime empties both request lists once it has answered them, which is the sign that the
    // name and count can be read.
    ASSERT_TRUE(RunUntil([&] { return runtime->segmentIdsToLoad.empty() && runtime->segmentPlayerCountToLoad.empty(); }));
    EXPECT_EQ(runtime->segmentNames["S1"], "Whales");
    EXPECT_EQ(runtime->segmentPlayerCount["S1"], 3);
}

TEST_F(TaskRuntimeBackendTest, QuittingWaitsForTheClosingNoticeButNeverLongerThanItsTimeOut) {
    Load({});
    engine::SystemInfo::SetMachineName("ops-desk");
    // Holds the answer back for half a second without turning it into an error, so the quit is
    // still pending when the next frame is checked.
    server.SetFault("/api/webhooks/", Fault{0, 500});
    engine::Application::Quit();
    Frame();
    EXPECT_FALSE(engine::Application::isQuitting());
    engine::Application::Quit();  // refused, and no second notice
    // The test does not ask again: the runtime itself completes the quit once the notice is
    // through.
    ASSERT_TRUE(RunUntil([] { return engine::Application::isQuitting(); }));
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0], "來自 ops-desk 的應用程式已關閉");
}

TEST_F(TaskRuntimeBackendTest, AWebhookThatNeverAnswersHoldsTheQuitOnlyUntilTheTimeOut) {
    runtime->settings->noticeTimeoutSeconds = 1;
    Load({});
    // The answer would take 8 seconds and the notice may take 1. The 5-second bound lies between
    // them, so only the time-out can have ended the wait in time.
    server.SetFault("/api/webhooks/", Fault{0, 8000});
    const auto started = std::chrono::steady_clock::now();
    engine::Application::Quit();
    ASSERT_TRUE(RunUntil([] { return engine::Application::isQuitting(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(TaskRuntimeBackendTest, TheNotificationServiceGetsTheMessageWithItsBearerToken) {
    Load({});
    // Started by hand on the runtime, with no schedule or task involved. The handle is done only
    // when the routine has finished, so the post can be read after the wait.
    const engine::RoutineHandle handle = engine::Routines::Start(*runtime, runtime->sendLineMessageCorutine("hello"));
    ASSERT_TRUE(RunUntil([&] { return handle.IsDone(); }));
    const auto posts = server.ReceivedAt("/api/notify");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].FormField("message"), "hello");
    EXPECT_EQ(posts[0].Header("Authorization"), "Bearer " + server.settings().notifyToken);
}

}  // namespace
}  // namespace tasktest
