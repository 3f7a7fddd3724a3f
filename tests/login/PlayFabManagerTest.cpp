/*
 * Exercises the cloud script calls of the PlayFabManager singleton without a server. The fixture
 * hands the manager a transport that stores requests; a test then runs a stored callback itself,
 * so a reply arrives exactly when the test wants it. What comes out at the caller's end is
 * collected in two lists, one for successes and one for failures. The manager is reached through
 * Instance(), so the default transport has to be put back after each test.
 */
#include "login/PlayFabManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ReportingHooks.h"
#include "login/PlayFabTranferContext.h"
#include "login/PlayFabTransfer.h"
#include "platform/core/Application.h"
#include "platform/core/SystemInfo.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "support/FrameLoopTest.h"

namespace {

using Project::PlayFabManager;

// Once installed, the foundation reads the id the backend SDK holds at the time it asks.
TEST(PlayFabManagerHookTest, FoundationReadsTheBackendPlayerId) {
    // This holds as long as nothing earlier in the process has installed a source, which is why
    // the test takes its own out again at the end.
    EXPECT_EQ(Project::ReportingHooks::PlayerId(), "") << "no hook installed";
    Project::PlayFabManager::InstallFoundationPlayerId();
    sdk::BackendPlayerId::Set("A1B2");
    // The id was set after the hook went in, so a value copied at install time would fail here.
    EXPECT_EQ(Project::ReportingHooks::PlayerId(), "A1B2");
    sdk::BackendPlayerId::Set("");
    EXPECT_EQ(Project::ReportingHooks::PlayerId(), "");
    // An empty source removes the hook, which is process-wide and would otherwise outlast this
    // test.
    Project::ReportingHooks::SetPlayerIdSource({});
}

// A transport that keeps every request and answers when told.
struct RecordingTransfer : Project::ITransfer {
    // The arguments of one ServeRequest call, with both callbacks kept so that a test can answer
    // later, in whatever order it likes.
    struct Served {
        std::shared_ptr<Project::Context> context;
        std::string name;
        engine::Value arguments;
        Callback onSuccess;
        Callback onFailed;
    };
    // In order of arrival, so the index tells which call was sent first.
    std::vector<Served> served;
    // Stores the request and returns without answering; until a test runs onSuccess or onFailed,
    // the manager is still waiting.
    void ServeRequest(std::shared_ptr<Project::Context> context, const std::string& name, engine::Value arguments, Callback onSuccess,
                      Callback onFailed) override {
        served.push_back({std::move(context), name, std::move(arguments), std::move(onSuccess), std::move(onFailed)});
    }
};

class PlayFabManagerTest : public testsupport::FrameLoopTest {
protected:
    // Gives the manager this test's own recorder, whose list starts empty, and a fixed device id
    // that the tests can compare against.
    void SetUp() override {
        engine::Application::Reset();
        FrameLoopTest::SetUp();
        engine::SystemInfo::SetDeviceUniqueIdentifier("device-1");
        manager = PlayFabManager::Instance();
        manager->Init({Project::PlayFabOption::Transfer(transfer)});
    }
    // The recorder is replaced before the engine state is reset, so that the manager does not go
    // on sending to a finished test's transport.
    void TearDown() override {
        manager->Init({Project::PlayFabOption::Transfer(Project::PlayFabTransfer::Default())});
        playfab::PlayFabSettings::Reset();
        FrameLoopTest::TearDown();
        engine::Application::Reset();
    }

    // The returned callback captures the fixture, so it must not run after the test has ended.
    PlayFabManager::SuccessCallback Succeeded() {
        return [this](const std::optional<std::string>& text) { successes.push_back(text); };
    }
    PlayFabManager::FailureCallback Failed() {
        return [this](const std::optional<playfab::PlayFabError>& error) { failures.push_back(error); };
    }
    // Gives the keys in the table's own iteration order, which the tests compare too. The value
    // must hold a table, since the result of AsTable() is used unchecked.
    static std::vector<std::string> Keys(const engine::Value& table) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : *table.AsTable()) keys.push_back(key);
        return keys;
    }
    // Builds the payload that onSuccess expects. A script that failed on the server is also
    // delivered this way, with error filled in.
    static engine::Value ResultWith(engine::Value functionResult, std::optional<playfab::FunctionExecutionError> error = {}) {
        auto result = std::make_shared<playfab::ExecuteFunctionResult>();
        result->FunctionResult = std::move(functionResult);
        result->Error = std::move(error);
        return engine::Value::FromObject(result);
    }

    std::shared_ptr<RecordingTransfer> transfer = std::make_shared<RecordingTransfer>();
    PlayFabManager* manager = nullptr;
    // An empty optional is stored as well, so the size counts callback runs, with or without a
    // value.
    std::vector<std::optional<std::string>> successes;
    std::vector<std::optional<playfab::PlayFabError>> failures;
};

TEST_F(PlayFabManagerTest, EveryCallCarriesTheSessionAndTheDeviceId) {
    // With no parameter table given, the manager has to make one, and it holds just the two values
    // it adds itself.
    manager->ExecuteCloudScript("Session", nullptr, Succeeded(), Failed());
    ASSERT_EQ(transfer->served.size(), 1u);
    EXPECT_EQ(Keys(transfer->served[0].arguments), (std::vector<std::string>{"session", "deviceId"}));
    EXPECT_EQ(transfer->served[0].arguments.AsTable()->get("session")->AsInt(), 0) << "before any session is set";
    EXPECT_TRUE(transfer->served[0].context->Get("UID").IsInt());
    EXPECT_TRUE(transfer->served[0].context->Get("Options").IsAbsent());

    // The caller's own values are replaced in place, in the caller's map.
    auto param = std::make_shared<engine::ValueTable>();
    // Both reserved keys are present beforehand with wrong values: 99 must become 7 and "forged"
    // must become "device-1", while "stage" and the order of the keys stay as they are.
    param->set("deviceId", engine::Value(std::string("forged")));
    param->set("stage", engine::Value(3));
    param->set("session", engine::Value(99));
    manager->SetSession(7);
    manager->ExecuteCloudScript("Stage", param, Succeeded(), Failed());
    EXPECT_EQ(Keys(engine::Value(param)), (std::vector<std::string>{"deviceId", "stage", "session"}));
    EXPECT_EQ(param->get("session")->AsInt(), 7);
    EXPECT_EQ(param->get("deviceId")->AsString(), "device-1");
    EXPECT_EQ(manager->GetSession(), 7);
}

TEST_F(PlayFabManagerTest, ResultsAndFunctionErrorsReachTheirCallbacks) {
    // Five identical calls give five stored requests, one for each kind of reply below.
    for (int i = 0; i < 5; ++i) manager->ExecuteCloudScript("F", nullptr, Succeeded(), Failed());
    auto object = engine::Value::NewTable();
    object.AsTable()->set("statusCode", engine::Value(1));
    transfer->served[0].onSuccess(ResultWith({}));
    transfer->served[1].onSuccess(ResultWith(object));
    transfer->served[2].onSuccess(ResultWith(engine::Value(std::string("plain"))));
    // The transport succeeded but the script did not: a reply with Error set arrives through
    // onSuccess and must end in the failure callback.
    transfer->served[3].onSuccess(ResultWith({}, playfab::FunctionExecutionError{"NoSuchCode", "it broke", ""}));
    transfer->served[4].onSuccess(ResultWith({}, playfab::FunctionExecutionError{"AccountNotFound", "who", ""}));
    ASSERT_EQ(successes.size(), 3u);
    EXPECT_FALSE(successes[0]) << "a function that returned nothing";
    // A table result reaches the caller as JSON text, whereas a plain string is passed on without
    // added quotes.
    EXPECT_EQ(successes[1], std::optional<std::string>(R"({"statusCode":1})"));
    EXPECT_EQ(successes[2], std::optional<std::string>("plain"));
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(static_cast<int>(failures[0]->Error), 0) << "an error name the enumeration lacks";
    EXPECT_EQ(failures[0]->ErrorMessage, "it broke");
    // The error travels as a name and is turned into its enumeration value.
    EXPECT_EQ(static_cast<int>(failures[1]->Error), 1001);

    manager->ExecuteCloudScript("G", nullptr, Succeeded(), Failed());
    // A failure payload that is no error object still runs the failure callback, with an empty
    // optional.
    transfer->served[5].onFailed(engine::Value(std::string("not a record")));
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_FALSE(failures[2]);
}

TEST_F(PlayFabManagerTest, DelayedCallsGoOutFromTheFrameStepNewestFirst) {
    manager->ExecuteCloudScriptDelayed(0, "A", nullptr, Succeeded(), Failed());
    manager->ExecuteCloudScriptDelayed(0, "B", nullptr, Succeeded(), Failed());
    manager->ExecuteCloudScriptDelayed(1.0f, "Later", nullptr, Succeeded(), Failed());
    EXPECT_TRUE(transfer->served.empty()) << "never during the queuing call";
    // Both calls with delay 0 leave in this one step, B before A, and the one-second call remains
    // queued.
    manager->Update();
    ASSERT_EQ(transfer->served.size(), 2u);
    EXPECT_EQ(transfer->served[0].name, "B");
    EXPECT_EQ(transfer->served[1].name, "A");
    EXPECT_EQ(manager->delayedExecutions().size(), 1u);
    // One second of frame time uses up the delay of 1.0, so the last entry has left the queue
    // after the next step.
    Frame(1.0f);
    manager->Update();
    ASSERT_EQ(transfer->served.size(), 3u);
    EXPECT_TRUE(manager->delayedExecutions().empty());
}

TEST_F(PlayFabManagerTest, ADelayedCallWhileSignedOutIsDroppedWithoutCallbacks) {
    manager->Init({Project::PlayFabOption::Transfer(Project::PlayFabTransfer::Default())});
    manager->ExecuteCloudScriptDelayed(0, "Stage", nullptr, Succeeded(), Failed());
    // A direct call while signed out throws to its caller. The queued one has no caller left by
    // the time it runs, so its error goes to the log instead.
    EXPECT_THROW(manager->ExecuteCloudScript("Now", nullptr, Succeeded(), Failed()), std::exception);
    manager->Update();
    // A few more frames give a late callback the chance to show up before the lists are checked.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(manager->delayedExecutions().empty());
    EXPECT_TRUE(successes.empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Must be logged in to call this method"));
}

}  // namespace
