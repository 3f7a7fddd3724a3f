/*
 * Runs the real login steps against a local HTTP backend, with a scripted flow in place of the
 * login component. A test serves assets, starts a step through the flow or directly, and pumps app
 * frames until a state, box or queued rerun appears. The steps report back through the flow, which
 * records states, quits and returns for the test to compare. Much of the state lives in
 * process-wide singletons, so the fixture resets it before and after each test. Content must be
 * served and a server list chosen before the content steps run.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "apps/backend/LocalBackendServer.h"
#include "platform/core/Debug.h"
#include "platform/net/WebRequestDriver.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "foundation/assets/AssetManager.h"
#include "foundation/hotfix/HotUpdateManager.h"
#include "login/Environment.h"
#include "login/GuestLogin.h"
#include "login/ILoginFlow.h"
#include "login/LoginContentUpdate.h"
#include "login/LoginHotfixEntry.h"
#include "login/LoginSession.h"
#include "login/PlayFabManager.h"
#include "login/PlayFabTransfer.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/RuntimeProperties.h"
#include "platform/assets/Sha256.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/credentials/CredentialStorage.h"
#include "platform/sdk/credentials/MemoryCredentialStore.h"
#include "services/SdkStandIns.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/lifecycle/ApplicationLifeCycle.h"
#include "support/AppFrames.h"
#include "support/Files.h"
#include "ui/LocalizationContent.h"

namespace loginsteps {

using Project::LoginBehavior;
using State = LoginBehavior::State;
using Message = LoginBehavior::Message;

// The state machine's side of the steps, as the login component runs them: entering a step's
// state resets the counters and runs its step; reruns wait in a queue the test releases.
class FakeFlow : public Project::ILoginFlow {
public:
    // Builds just enough of a message box for the steps to write into: a root object with a text
    // label. The root starts inactive, because an active one could pass for a box that is already
    // open.
    FakeFlow() {
        root_ = engine::GameObject::Create("MessageBox");
        box_.messageBoxRoot = engine::Ref<engine::GameObject>(root_);
        box_.messageBoxContentText = engine::Ref<ui::TextLabel>(root_->AddComponent<ui::TextLabel>());
        root_->SetActive(false);
    }

    void ChangeState(State state) override {
        // Recorded before the step runs, since a step may change the state again from inside this
        // call. Recording afterwards would list the states in reverse.
        states.push_back(state);
        if (state == State::CheckResVersion || state == State::Download) data_.startTime = Morvant::Utility::DateTime::UtcNow();
        // Every entry into a state starts a fresh count of attempts, even with the steps switched
        // off. Reruns call their step without coming through here, so their failures add up until
        // the step gives up.
        data_.connectingRetryCount = 0;
        if (!runSteps) return;
        // Lets a test run the content steps for real and stop short of loading a module or the
        // entry. The state is still recorded.
        if (!runEntrySteps && (state == State::ActivateHotfix || state == State::LoadScene)) return;
        switch (state) {
            case State::GetSession: session.GetSession(); break;
            case State::CheckResVersion: content.CheckResVersion(); break;
            case State::Download: content.Download(); break;
            case State::ActivateHotfix: hotfix.ActivateHotfix(); break;
            case State::LoadScene: hotfix.LoadSceneResource(); break;
            default: break;
        }
    }
    void backToLogin() override { ++backs; }
    void quitGame() override { ++quits; }
    // No time passes here: the delay is only noted, and the step waits until the test calls
    // RunRerun. That keeps retry tests quick and lets them check the delays themselves.
    void RunAfter(float seconds, std::function<void()> step) override { reruns.emplace_back(seconds, std::move(step)); }
    Project::Environment* environment() override { return environment_.get(); }
    LoginBehavior::Environment GetLoginEnvironment() override { return loginEnvironment; }
    Project::LoginFlowData& flow() override { return data_; }
    Project::LoginMessageBox& messageBox() override { return box_; }
    Project::LoginEvents& events() override { return events_; }
    void SetVersionText(const std::string& text) override { versionText = text; }

    // Puts a run environment of that mode in the scene.
    void UseEnvironment(Morvant::LifeCycle::Driver::RunMode mode) {
        auto* component = engine::GameObject::Create("Environment")->AddComponent<Project::Environment>();
        component->mode = mode;
        environment_ = engine::Ref<Project::Environment>(component);
    }
    // Runs the oldest waiting rerun; false when none waits.
    bool RunRerun() {
        if (reruns.empty()) return false;
        // The step is moved out and its entry erased before it runs, because a failing step queues
        // its next rerun from inside the call. Growing the vector while a step still lived in it
        // could destroy the function being executed.
        auto step = std::move(reruns.front().second);
        rerunDelays.push_back(reruns.front().first);
        reruns.erase(reruns.begin());
        step();
        return true;
    }
    [[nodiscard]] bool boxShown() const { return box_.isShown(); }
    [[nodiscard]] std::string boxText() const { return box_.messageBoxContentText ? box_.messageBoxContentText->text() : ""; }
    // The body of the box opened for this row (the row's built-in text).
    [[nodiscard]] static std::string TextOf(Message message) { return Project::LoginMessageBox::getLocalizationContent(message); }

    bool runSteps = true;
    bool runEntrySteps = true;  // the hot-update and entry steps
    LoginBehavior::Environment loginEnvironment = LoginBehavior::Environment::Dev;
    std::vector<State> states;
    int backs = 0;
    int quits = 0;
    std::vector<std::pair<float, std::function<void()>>> reruns;
    std::vector<float> rerunDelays;
    std::string versionText;

private:
    Project::LoginFlowData data_;
    Project::LoginMessageBox box_;
    // Takes data_, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    Project::LoginEvents events_{data_};
    engine::GameObject* root_ = nullptr;
    engine::Ref<Project::Environment> environment_;

public:
    // The three steps receive the flow itself and are declared after the data, box and events they
    // reach through it. They are therefore built after those members and destroyed before them.
    Project::LoginSession session{*this};
    Project::LoginContentUpdate content{*this};
    Project::LoginHotfixEntry hotfix{*this};
};

// One asset of the served content.
struct ServedAsset {
    // Serves both as the catalogue address and as the file's path below "bundles/", so it must be
    // a valid relative path.
    std::string address;
    std::string type;  // "TextAsset" or "ObjectTemplate"
    std::string bytes;
    std::vector<std::string> labels;
};

// A local backend with a signed-in guest, the environment service pointed at it, and a
// content folder served under every content base.
class LoginStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Process id and test name keep tests that run at the same time out of each other's
        // folders. Anything left by an earlier run under the same name is removed next.
        folder_ = std::filesystem::temp_directory_path() / ("login-steps-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder_);
        contentFolder_ = folder_ / "content";
        std::filesystem::create_directories(contentFolder_);
        servicestest::ResetSdkStandIns();
        playfab::PlayFabSettings::Reset();
        engine::Application::SetPersistentDataPath((folder_ / "persistent").string());
        std::filesystem::create_directories(folder_ / "persistent");
        Project::LocalBackend::Settings settings;
        settings.contentFolder = contentFolder_;
        server = std::make_unique<Project::LocalBackend::LocalBackendServer>(settings);
        // The server must be running before its base address is handed to the settings below. If
        // it can't start, GoogleTest skips the test body but still calls TearDown.
        ASSERT_TRUE(server->Start());
        auto& sdkSettings = playfab::PlayFabSettings::staticSettings();
        sdkSettings.BackendUrl = server->baseUrl();
        sdkSettings.TitleId = server->settings().titleId;
        // A short limit, so an unanswered request fails the test in seconds.
        sdkSettings.RequestTimeoutSeconds = 5;
        engine::PlayerPrefs::Open((folder_ / "prefs.sqlite").string());
        credentials::CredentialStorage::SetStore(std::make_shared<credentials::MemoryCredentialStore>());
        assets::Addressables::Reset();
        assets::AddressablesSettings addressables;
        // The cache is placed in the test's own folder, so bundles downloaded by one test can't
        // spare another its requests and upset the request counts.
        addressables.cacheFolder = folder_ / "cache";
        assets::Addressables::Configure(addressables);
        Project::AssetManager::RuntimePath.clear();
        Project::LoginSession::settings() = {server->baseUrl(), server->settings().environmentKey, "123456789"};
        // This slot and the hot-update state below belong to singletons that live as long as the
        // process. Without the reset, a module or slot from an earlier test would change which
        // steps run here.
        Project::PlayFabManager::Instance()->FunctionSlot("");
        Project::HotUpdateManager::Instance()->Release();
        Project::HotUpdateManager::Instance()->isAOTLoaded = false;
        Project::LocalizationContent::ResetForTests();
        // Created last, so its steps are built when the server, settings and stores are in place.
        flow = std::make_unique<FakeFlow>();
    }
    void TearDown() override {
        flow.reset();
        // Requests still in flight complete as aborted, so the routines waiting on them end.
        net::WebRequestDriver::Instance().AbortAll();
        server->Stop();
        Project::HotUpdateManager::Instance()->Release();
        Project::AssetManager::RuntimePath.clear();
        assets::Addressables::Reset();
        assets::RuntimeProperties::Clear();
        credentials::CredentialStorage::SetStore(nullptr);
        engine::PlayerPrefs::Close();
        sdk::BackendPlayerId::Set("");
        playfab::PlayFabSettings::Reset();
        engine::Application::Reset();
        // Comes last, because the preferences file, the bundle cache and the served content all
        // lie in this folder and are closed or stopped above.
        std::filesystem::remove_all(folder_);
    }

    // Include every way the awaited step can end in the condition, the message box too. A failure
    // then ends the wait at once and can be reported with its text.
    static bool Pump(const std::function<bool()>& done) { return testsupport::RunAppFramesUntil(done, 0.05f); }

    // Signs a new guest in and looks the environment up, so "Session" can be called.
    void SignIn() {
        bool done = false;
        auto guest = std::make_shared<Project::GuestLogin>();
        guest->Login([&](const playfab::LoginResult&) { done = true; },
                                                       [&](int, const std::string& m) { ADD_FAILURE() << m; done = true; }, true);
        // An ASSERT in a helper leaves only the helper. The calling test goes on with the failure
        // recorded, so later failures may just follow from this one.
        ASSERT_TRUE(Pump([&] { return done; }));
        bool looked = false;
        // The lookup stores the function address and key that "Session" needs. It also counts as
        // the first request to the environment service, which tests that read requests by index
        // must allow for.
        flow->session.GetCentral([&] { looked = true; });
        ASSERT_TRUE(Pump([&] { return looked; }));
    }

    // Writes the catalogue (its base the content server in use) and the bundles.
    void ServeContent(const std::vector<ServedAsset>& content) {
        nlohmann::json entries = nlohmann::json::array();
        for (const auto& asset : content) {
            const std::string file = "bundles/" + asset.address;
            // An asset "hotfix/entry.prefab" is written to "bundles/hotfix/entry.prefab" and is
            // requested from the first server as "/cdn/0/bundles/hotfix/entry.prefab".
            testsupport::WriteFile(contentFolder_ / file, asset.bytes);
            // Hash and size are worked out from the same bytes that were written, so the catalogue
            // and the file agree. Content that is bad on purpose thus reaches the step under test
            // instead of failing as a damaged download.
            entries.push_back({{"address", asset.address}, {"type", asset.type}, {"file", file},
                               {"hash", assets::Sha256::Hex(asset.bytes)}, {"size", asset.bytes.size()}, {"labels", asset.labels}});
        }
        const nlohmann::json catalog = {{"format", 1}, {"id", "remote"}, {"base", "{Project.AssetManager.RuntimePath}"}, {"assets", entries}};
        // Each call replaces the whole catalogue. Files from an earlier call stay on disk but are
        // no longer listed, so pass everything a test needs in one call.
        testsupport::WriteFile(contentFolder_ / "catalog_cached.json", catalog.dump());
    }
    // The content step's servers: every base of the local backend, the first in use.
    void UseContentBases(int index = 0) {
        flow->flow().resourceCDNList = server->contentBases();
        // The index must lie within the list. It decides under which "/cdn/<index>/" path the
        // requests arrive, which is how tests count them.
        flow->flow().resourceCDNIndex = index;
    }
    [[nodiscard]] int CatalogRequests(int base) const {
        return static_cast<int>(server->ReceivedAt("/cdn/" + std::to_string(base) + "/catalog_cached.json").size());
    }
    // The backend events queued so far, by name.
    static std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& buffer : Project::AnalyticsManager::Instance()->executionBuffers()) names.push_back(buffer.eventName);
        return names;
    }
    // Returns copies in queue order, so back() is the latest event of that name. The result is
    // empty when there was none, so check that before calling back().
    static std::vector<Project::AnalyticsManager::ExecutionBuffer> EventsNamed(const std::string& name) {
        std::vector<Project::AnalyticsManager::ExecutionBuffer> out;
        for (const auto& buffer : Project::AnalyticsManager::Instance()->executionBuffers())
            if (buffer.eventName == name) out.push_back(buffer);
        return out;
    }
    static std::vector<std::string> Keys(const Project::AnalyticsManager::Values& values) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : values) keys.push_back(key);
        return keys;
    }

    // Declared first and so destroyed last: the capture is in place before the server and the flow
    // exist and outlasts them both.
    engine::LogCapture log;
    std::unique_ptr<Project::LocalBackend::LocalBackendServer> server;
    std::filesystem::path folder_;
    std::filesystem::path contentFolder_;
    std::unique_ptr<FakeFlow> flow;
};

}  // namespace loginsteps
