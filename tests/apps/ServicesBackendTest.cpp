// The outside services and the guest sign-in against the local backend on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "backend/BackendTestSupport.h"
#include "login/GuestLogin.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guid.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Screen.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/WallClock.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/sdk/credentials/CredentialStorage.h"
#include "platform/sdk/credentials/MemoryCredentialStore.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/lifecycle/ApplicationLifeCycle.h"
#include "services/telemetry/TelemetryClient.h"
#include "support/AppFrames.h"

namespace {

using namespace std::chrono;

// Gives the services a preferences file, an in-memory credential store and a local server. Much of
// what they use is process-wide state, so SetUp installs it for a test and TearDown takes it back.
class ServicesBackendTest : public backendtest::BackendTest {
protected:
    // Whole frames: the services step from their components' updates.
    static bool Pump(const std::function<bool()>& done) { return testsupport::RunAppFramesUntil(done, 0.05f); }

    // The base fixture goes first because the preferences file is placed in its folder_.
    void SetUp() override {
        BackendTest::SetUp();
        engine::PlayerPrefs::Open((folder_ / "prefs.sqlite").string());
        store = std::make_shared<credentials::MemoryCredentialStore>();
        credentials::CredentialStorage::SetStore(store);
        sdk::BackendPlayerId::Set("");
    }
    // Undoes the static settings that tests make, including the fixed clock and the telemetry
    // address, so they do not reach the next test. The preferences are closed before the base
    // fixture is torn down.
    void TearDown() override {
        credentials::CredentialStorage::SetStore(nullptr);
        engine::PlayerPrefs::Close();
        engine::WallClock::Set({});
        Project::TelemetryClient::SetIngestionBase("");
        BackendTest::TearDown();
    }

    // Signs a guest in; its player id.
    std::string SignInGuest() {
        // The failure callback does nothing, so a refused sign-in shows up as a timed-out Pump, a
        // failed expectation and an empty id returned to the caller.
        auto login = std::make_shared<Project::GuestLogin>();
        std::string player;
        login->Login([&](const playfab::LoginResult& r) { player = r.PlayFabId; }, [](int, const std::string&) {}, true);
        EXPECT_TRUE(Pump([&] { return !player.empty(); }));
        return player;
    }

    // Shared with CredentialStorage, so a test can put an id in place before a sign-in and read
    // what the sign-in left behind.
    std::shared_ptr<credentials::MemoryCredentialStore> store;
};

TEST_F(ServicesBackendTest, GuestSignsInWithARandomIdKeptInProtectedStorage) {
    const std::string player = SignInGuest();
    const auto id = store->Get("GUEST_ID");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->size(), 36u);
    EXPECT_EQ(server.PlayerOfCustomId(*id), player);
    EXPECT_EQ(server.ReceivedAt("/Client/LoginWithCustomID").back().body.find("android"), std::string::npos);
    // The next sign-in presents the same id and reaches the same account.
    EXPECT_EQ(SignInGuest(), player);
    // An unchanged id shows that the second sign-in read the stored one rather than replacing it.
    EXPECT_EQ(store->Get("GUEST_ID"), id);
}

TEST_F(ServicesBackendTest, GuestIdOfThePlainPreferencesMovesToProtectedStorage) {
    // The new store is still empty at this point, so the sign-in has to take its id from the plain
    // preferences. Afterwards the id must exist in the store alone.
    engine::PlayerPrefs::SetString("GUEST_ID", "legacy-guest");
    const std::string player = SignInGuest();
    EXPECT_EQ(server.PlayerOfCustomId("legacy-guest"), player);
    EXPECT_EQ(store->Get("GUEST_ID"), "legacy-guest");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("GUEST_ID"));
}

TEST_F(ServicesBackendTest, DisposedGuestSignInRunsNoCallbackAndFailuresPassThrough) {
    server.BanCustomId("banned-guest");
    // A stored id is used as it is, which lets the test choose the account that the backend
    // refuses.
    store->Set("GUEST_ID", "banned-guest");
    auto login = std::make_shared<Project::GuestLogin>();
    int code = 0;
    login->Login([](const playfab::LoginResult&) {}, [&](int c, const std::string&) { code = c; }, true);
    EXPECT_TRUE(Pump([&] { return code != 0; }));
    // The backend's own code for a banned account reaches the callback unchanged.
    EXPECT_EQ(code, 1002);

    // A late answer after Dispose reaches nobody (the SDK still signs the player in).
    store->Set("GUEST_ID", "late-guest");
    // Set by either callback, since a disposed sign-in may report neither success nor failure.
    bool called = false;
    login->Login([&](const playfab::LoginResult&) { called = true; }, [&](int, const std::string&) { called = true; }, true);
    std::shared_ptr<Project::ILogin> held = login;
    held = held->Dispose();
    // The player id is the sign that the answer has arrived. Checking called before that would
    // pass even if the callback were still to come.
    ASSERT_TRUE(Pump([] { return !sdk::BackendPlayerId::Get().empty(); }));
    EXPECT_FALSE(called);
}

// 2024-05-01T08:09:10.1234567Z
system_clock::time_point FixedTime() {
    // 123456700 nanoseconds are the .1234567 of the expected time, seven digits in steps of 100
    // ns. The cast fits the value to the clock's own tick, which differs between standard
    // libraries.
    return sys_days{year{2024} / 5 / 1} + hours{8} + minutes{9} + seconds{10} + duration_cast<system_clock::duration>(nanoseconds{123456700});
}

TEST_F(ServicesBackendTest, TelemetryEnvelopesArriveOneAtATimeInTheirWireForm) {
    // The clock and the system values are set before the client exists, so the expected text holds
    // whether the client reads them at creation, in InitializeContext or when an event is tracked.
    engine::WallClock::Set(FixedTime);
    Project::TelemetryClient::SetIngestionBase(server.baseUrl());
    engine::SystemInfo::SetDeviceUniqueIdentifier("device-1");
    engine::SystemInfo::SetDeviceModel("SM-G991B");
    engine::SystemInfo::SetOperatingSystem("Android OS 13.0.1");
    engine::SystemInfo::SetOperatingSystemFamily(engine::OperatingSystemFamily::Other);
    engine::SystemInfo::SetDeviceType(engine::DeviceType::Handheld);
    engine::SystemInfo::SetSystemLanguage(engine::SystemLanguage::English);
    engine::SystemInfo::SetGraphicsDeviceName("Mali-G78");
    engine::Screen::SetResolution(1080, 2400);
    engine::Application::SetVersion("1.2.3");

    auto client = std::make_shared<Project::TelemetryClient>();
    // The blanks around the key are deliberate: the envelope below must carry it without them.
    client->SetInstrumentationKey(" 00000000-1111-2222-3333-444444444444 ");
    client->InitializeContext();
    client->SetUserAuthId("P1");
    client->SetSessionId("7");
    EngineApplicationInsights::EventTelemetry first{"Boot"};
    first.Properties.set("Step", "1");
    first.Metrics.set("ms", 2);
    EngineApplicationInsights::EventTelemetry second{"Ready"};
    client->TrackEvent(first);
    client->TrackEvent(second);
    // The first event is already on its way and the second waits, so one is queued. That is the
    // one-at-a-time rule seen from outside.
    EXPECT_TRUE(client->sending());
    EXPECT_EQ(client->queued(), 1u);
    // Two received requests are not enough to stop at, because the client may still be waiting for
    // the second answer.
    ASSERT_TRUE(Pump([&] { return server.ReceivedAt("/v2/track").size() == 2 && !client->sending(); }));

    const auto& context = client->context();
    // The body is compared as exact text, so member order and number form count: the metric 2 is
    // written as 2.0, and CharacterId is present although the test did not set it. Several tags
    // are derived: \"SM-G991B\" gives the maker \"SM\" and the device version \"991\", and
    // \"Android OS 13.0.1\" gives the OS version \"13.0.1\". The user and operation ids are not
    // fixed by the test, so they are read from the client's context.
    const std::string expected =
        R"({"data":{"baseType":"EventData","baseData":{"name":"Boot","properties":{"Step":"1","CharacterId":"Not logged in"},)"
        R"("measurements":{"ms":2.0}}},"iKey":"00000000-1111-2222-3333-444444444444","time":"2024-05-01T08:09:10.1234567Z",)"
        R"("name":"EventData","tags":{"ai.device.id":"device-1","ai.device.locale":null,"ai.device.model":"SM-G991B",)"
        R"("ai.device.oemName":"SM","ai.device.osVersion":"Other","ai.device.type":"Handheld","ai.user.id":")" +
        *context.User.Id + R"(","ai.user.authUserId":"P1","ai.session.id":"7","ai.operation.id":")" + *context.Operation.Id +
        R"(","ai.operation.name":"Root","NetworkType":"ReachableViaLocalAreaNetwork","ScreenResolution":"1080,2400",)"
        R"("Language":"English","Platform":"Android","OS":"Android OS 13.0.1","OSVersion":"13.0.1","DeviceVersion":"991",)"
        R"("Graphics":"Mali-G78","EngineVersion":")" +
        engine::Application::engineVersion() + R"(","Version":"1.2.3"}})";
    const auto received = server.ReceivedAt("/v2/track");
    // Indexing by arrival is sound here because the second envelope is not sent until the first
    // request has ended.
    EXPECT_EQ(received[0].body, expected);
    EXPECT_EQ(received[0].Header("Content-Type"), "application/json");
    EXPECT_NE(received[1].body.find(R"("baseData":{"name":"Ready")"), std::string::npos);
    // The anonymous user id is the persisted one.
    EXPECT_EQ(engine::PlayerPrefs::GetString(std::string(Project::TelemetryClient::kPLAYER_ID)), *context.User.Id);
}

TEST_F(ServicesBackendTest, TelemetryGoesOnAfterAFailedRequest) {
    Project::TelemetryClient::SetIngestionBase(server.baseUrl());
    // One request gets a 500, after which the path answers normally again.
    server.SetFault("/v2/track", {.status = 500, .times = 1});
    auto client = std::make_shared<Project::TelemetryClient>();
    client->SetInstrumentationKey("key");
    EngineApplicationInsights::TraceTelemetry a{"a"};
    EngineApplicationInsights::TraceTelemetry b{"b"};
    client->TrackTrace(a);
    client->TrackTrace(b);
    ASSERT_TRUE(Pump([&] { return !client->sending() && client->queued() == 0; }));
    // Two requests in all, the second carrying \"b\", show that the failed \"a\" was dropped and
    // not sent again.
    ASSERT_EQ(server.ReceivedAt("/v2/track").size(), 2u);
    EXPECT_NE(server.ReceivedAt("/v2/track")[1].body.find(R"("message":"b")"), std::string::npos);
}

TEST_F(ServicesBackendTest, TelemetryGoesOnAfterTheMainThreadQueueIsCleared) {
    // A run torn down (Application::Reset) while an envelope is on its way clears the
    // main-thread queue. Once the next run's first request moves the transfers on again, the
    // client learns that its request ended and sends the next envelope.
    Project::TelemetryClient::SetIngestionBase(server.baseUrl());
    // The delay keeps the first envelope on its way while the queue is cleared below.
    server.SetFault("/v2/track", {.delayMilliseconds = 300, .times = 1});
    auto client = std::make_shared<Project::TelemetryClient>();
    client->SetInstrumentationKey("key");
    EngineApplicationInsights::TraceTelemetry a{"a"};
    EngineApplicationInsights::TraceTelemetry b{"b"};
    client->TrackTrace(a);
    // Confirms that a request is under way; otherwise the Clear would not meet the situation this
    // test is about.
    ASSERT_TRUE(client->sending());
    engine::MainThreadQueue::Clear();
    client->TrackTrace(b);
    // The content of this answer does not matter. The request goes to another path, so it does not
    // add to the /v2/track count below.
    net::WebRequest next = net::WebRequest::Get(server.baseUrl() + "/cdn/0/none");
    next.Send();
    ASSERT_TRUE(Pump([&] { return !client->sending() && client->queued() == 0; }));
    ASSERT_EQ(server.ReceivedAt("/v2/track").size(), 2u);
    EXPECT_NE(server.ReceivedAt("/v2/track")[1].body.find(R"("message":"b")"), std::string::npos);
}

// Adds the analytics manager to the fixture and reads back what it wrote through the server's
// player events.
class AnalyticsBackendTest : public ServicesBackendTest {
protected:
    // The calling thread is made the main thread before the manager is initialized.
    void SetUp() override {
        ServicesBackendTest::SetUp();
        engine::MainThreadQueue::SetMainThread();
        analytics = Project::AnalyticsManager::Instance();
        analytics->Initialize(nullptr);
    }
    // An event of `bytes` counted bytes at package index 0..9.
    static Project::AnalyticsManager::Values Sized(std::size_t bytes, const std::string& name) {
        // Pads UserID so that the counted keys and values add up to bytes. For 3000 and \"A\" the
        // overhead is 11 + 1 + 13 + 1 + 8 = 34, leaving 2966 characters. bytes must not be below
        // the overhead, because the subtraction is unsigned and would wrap to a huge length. The
        // count also assumes a LatestCalls value of one digit.
        Project::AnalyticsManager::Values values;
        // "EventName#i" + name + "LatestCalls#i" + "0" + "UserID#i" + value
        values.set("UserID", std::string(bytes - (11 + name.size() + 13 + 1 + 8), 'x'));
        return values;
    }
    // Returns copies of the events named \"Analytics\", so a result keeps its content while
    // further frames run.
    std::vector<Project::LocalBackend::PlayerEvent> Analytics() const {
        std::vector<Project::LocalBackend::PlayerEvent> out;
        for (const auto& e : server.PlayerEvents())
            if (e.eventName == "Analytics") out.push_back(e);
        return out;
    }
    // Points to the shared instance; the fixture does not own it.
    Project::AnalyticsManager* analytics = nullptr;
};

TEST_F(AnalyticsBackendTest, PackagesStayWithinTheCapAndFlushWhileSignedIn) {
    // Only the flush sends here: the frame sender waits out a long cooldown.
    analytics->SetExecution(1000, 1000, 100, 60, 8192);
    // Against the cap of 8192, A and B together count 6000 and fit, while C would bring the sum to
    // 9000. The flush must therefore make two packages, A with B and then C.
    for (const char* name : {"A", "B", "C"}) analytics->SendEvent(name, Sized(3000, name));
    engine::Application::SendPause(true);
    EXPECT_TRUE(Analytics().empty()) << "nobody signed in: nothing leaves";
    // The pause tried to flush, but without a signed-in player the events have to stay buffered,
    // not be lost.
    EXPECT_EQ(analytics->GetEventBufferCount(), 3);

    (void)SignInGuest();
    // The same pause with a player signed in now sends what was kept.
    engine::Application::SendPause(true);
    ASSERT_TRUE(Pump([&] { return Analytics().size() == 2; }));
    // The writes are not awaited, so they may arrive in either order.
    auto packages = Analytics();
    // Sorts by BuffersLeft downwards, which restores the sending order: the first package leaves
    // one event behind and the last leaves none. The values are strings, but with one digit they
    // compare like numbers.
    std::sort(packages.begin(), packages.end(), [](const auto& a, const auto& b) {
        return a.body.value("BuffersLeft", "") > b.body.value("BuffersLeft", "");
    });
    EXPECT_EQ(packages[0].body.value("EventName#0", ""), "A");
    EXPECT_EQ(packages[0].body.value("EventName#1", ""), "B");
    EXPECT_EQ(packages[0].body.value("LatestCalls#1", ""), "0");
    EXPECT_EQ(packages[0].body.value("BuffersLeft", ""), "1");
    EXPECT_FALSE(packages[0].body.contains("EventName#2"));
    EXPECT_EQ(packages[1].body.value("EventName#0", ""), "C");
    EXPECT_EQ(packages[1].body.value("BuffersLeft", ""), "0");
    EXPECT_EQ(analytics->GetEventBufferCount(), 0);
}

TEST_F(AnalyticsBackendTest, OversizedEventIsReplacedAndAFlushStopsAtThatPass) {
    (void)SignInGuest();
    // 9000 counted bytes exceed the cap of 8192 on their own, so no package could carry this
    // event.
    analytics->SendEvent("Huge", Sized(9000, "Huge"));
    analytics->Flush();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "'Huge' (錯誤: 提交數據分析失敗，大小超過上限 9000 > 8192)"));
    // The pass that finds the oversized event puts the replacement in the buffer and ends there,
    // so one event is left after the flush.
    ASSERT_EQ(analytics->GetEventBufferCount(), 1);
    // This refers into the live buffer, so it is read before the frames below run and send the
    // event away.
    const auto& replacement = analytics->executionBuffers().front();
    EXPECT_EQ(replacement.eventName, "Huge");
    EXPECT_EQ(replacement.eventValues.at("Error"), "數據過大無法紀錄");
    EXPECT_TRUE(replacement.eventValues.contains("LatestCalls"));
    // The frame sender writes the replacement within a second.
    ASSERT_TRUE(Pump([&] { return Analytics().size() == 1; }));
    EXPECT_EQ(Analytics()[0].body.value("Error#0", ""), "數據過大無法紀錄");
}

TEST_F(AnalyticsBackendTest, QuitEventIsWrittenWhicheverQuitHandlerRunsFirst) {
    const std::string player = SignInGuest();
    // The lifecycle component is added after SetUp has initialized the manager, so both are in
    // place when Quit is called.
    engine::GameObject::Create("LifeCycle")->AddComponent<Project::ApplicationLifeCycle>();
    engine::Application::Quit();
    // Quit does not wait for the write, so frames go on running until the event reaches the
    // server.
    ASSERT_TRUE(Pump([&] { return !Analytics().empty(); }));
    EXPECT_EQ(Analytics().back().body.value("EventName#0", ""), "ApplicationQuit");
    // The event must still carry the player's id, which shows that quitting did not clear it
    // before the event was built.
    EXPECT_EQ(Analytics().back().body.value("UserID#0", ""), player);
}

}  // namespace
