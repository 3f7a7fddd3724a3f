/*
 * Exercises the environment and login components together against a temporary data folder and
 * in-memory preferences. The tests choose a server or endpoint on the environment component, call
 * into login, and look at the effects: the chosen environment, the telemetry key, the local
 * settings file and the stored credentials. Much of this state is reached through static calls, so
 * the fixture resets the application and preferences around each test.
 */
#include "login/Environment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "foundation/hotfix/HotUpdateManager.h"
#include "login/IOSKeychainHelper.h"
#include "login/LoginBehavior.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/sdk/backend/LocalSettingsFile.h"
#include "platform/sdk/credentials/CredentialStorage.h"
#include "platform/sdk/credentials/MemoryCredentialStore.h"
#include "services/telemetry/TelemetryClient.h"

using Project::LoginBehavior;

// Gives each test an Environment and a LoginBehavior on separate game objects. The login component
// is never handed the environment one, yet the tests expect it to follow that component's fields.
class EnvironmentTest : public ::testing::Test {
protected:
    // The data path must be set before a test touches the settings file, whose location lies under
    // it. The process id keeps parallel runs apart, and the folder is removed first in case an
    // earlier run with the same id left it behind.
    void SetUp() override {
        engine::Application::Reset();
        folder_ = std::filesystem::temp_directory_path() / ("environment-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        engine::Application::SetPersistentDataPath(folder_.string());
        // An in-memory database, so stored preferences neither come from nor reach the disk.
        engine::PlayerPrefs::Open(":memory:");
        environment = engine::GameObject::Create("Environment")->AddComponent<Project::Environment>();
        login = engine::GameObject::Create("Login")->AddComponent<LoginBehavior>();
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
    // Plain pointers to components that their game objects hold; the fixture does not delete them.
    Project::Environment* environment = nullptr;
    LoginBehavior* login = nullptr;
};

TEST_F(EnvironmentTest, StoredConsoleServerOverridesTheSceneAndSelectsTheProductionKey) {
    environment->env = LoginBehavior::Environment::Dev;
    EXPECT_EQ(login->GetLoginEnvironment(), LoginBehavior::Environment::Dev);
    // The stored number 2 selects Prod over the Dev set on the component. Reading the environment
    // also writes the result back to the component, as the last expectation shows.
    engine::PlayerPrefs::SetInt(std::string(LoginBehavior::kLoginConsoleServer), 2);
    EXPECT_EQ(login->GetLoginEnvironment(), LoginBehavior::Environment::Prod);
    EXPECT_EQ(environment->env, LoginBehavior::Environment::Prod);

    LoginBehavior::settings().productionInstrumentationKey = "11111111-1111-1111-1111-111111111111";
    LoginBehavior::settings().nonProductionInstrumentationKey = "22222222-2222-2222-2222-222222222222";
    LoginBehavior::SetInstrumentation(login->GetLoginEnvironment());
    // The default client is reached through its base type, and the cast is needed to read the key.
    // The pointer is taken once and sees the later change, so SetInstrumentation updates the same
    // client.
    auto client = std::dynamic_pointer_cast<Project::TelemetryClient>(Project::TelemetryClient::Default());
    ASSERT_TRUE(client);
    EXPECT_EQ(client->InstrumentationKey(), "11111111-1111-1111-1111-111111111111");
    // Stage shares the non-production key; of the two environments tried here, Prod alone takes
    // the other one.
    LoginBehavior::SetInstrumentation(LoginBehavior::Environment::Stage);
    EXPECT_EQ(client->InstrumentationKey(), "22222222-2222-2222-2222-222222222222");
}

TEST_F(EnvironmentTest, LocalEndpointWritesTheSettingsFileAndOthersRemoveIt) {
    // The file is what redirects calls to the local server, so it has to disappear again when
    // another endpoint is chosen.
    environment->endpoint = LoginBehavior::Endpoint::Local;
    login->CreateLocalSettingsFileIfRequired();
    EXPECT_EQ(playfab::LocalSettingsFile::Read(), "http://127.0.0.1:7071/api/");
    environment->endpoint = LoginBehavior::Endpoint::Dev;
    login->CreateLocalSettingsFileIfRequired();
    EXPECT_FALSE(std::filesystem::exists(playfab::LocalSettingsFile::Path()));
}

TEST_F(EnvironmentTest, TheConsoleDigestInTheSettingsFileOutlivesEveryStart) {
    // An output stream does not create missing folders, and SetUp only removed this one.
    std::filesystem::create_directories(folder_);
    // 64 characters, the length of a SHA-256 digest in hex.
    const std::string digest(64, 'a');
    std::ofstream(playfab::LocalSettingsFile::Path()) << R"({"LoginConsoleAccessCodeSha256":")" << digest << R"("})";
    EXPECT_EQ(playfab::LocalSettingsFile::Read(), std::nullopt) << "a digest alone names no server";
    // Local, Dev, Local covers adding the server address to an existing file, taking it out, and
    // adding it again. With a digest present, Dev must drop the address but keep the file.
    for (const auto endpoint : {LoginBehavior::Endpoint::Local, LoginBehavior::Endpoint::Dev, LoginBehavior::Endpoint::Local}) {
        environment->endpoint = endpoint;
        login->CreateLocalSettingsFileIfRequired();
        EXPECT_EQ(playfab::LocalSettingsFile::ConsoleAccessDigest(), digest) << static_cast<int>(endpoint);
        EXPECT_EQ(playfab::LocalSettingsFile::Read().has_value(), endpoint == LoginBehavior::Endpoint::Local)
            << static_cast<int>(endpoint);
    }
    // The mask leaves the permission bits, which must be exactly read and write for the owner
    // (0600).
    EXPECT_EQ(std::filesystem::status(playfab::LocalSettingsFile::Path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(EnvironmentTest, LaunchInTheBuiltInModeLoadsNothingAndTheKeychainHelperUsesProtectedStorage) {
    // Three bytes that form no module. Launch must not try to load them in the built-in mode, so
    // it neither throws nor marks a hotfix as ready.
    const std::vector<std::uint8_t> notAModule{1, 2, 3};
    environment->mode = Morvant::LifeCycle::Driver::RunMode::BuiltIn;
    EXPECT_NO_THROW(environment->Launch(notAModule));
    EXPECT_FALSE(Project::HotUpdateManager::IsHotfixReady());

    auto store = std::make_shared<credentials::MemoryCredentialStore>();
    // Puts a store in place that the test can read directly. The helper adds the prefix Keychain_
    // to the name, so "token" is found there as "Keychain_token" and must not appear in the
    // preferences.
    credentials::CredentialStorage::SetStore(store);
    EXPECT_TRUE(IOSKeychainHelper::SaveString("token", "secret"));
    EXPECT_EQ(store->Get("Keychain_token"), "secret");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Keychain_token"));
    EXPECT_EQ(IOSKeychainHelper::GetString("token"), "secret");
    EXPECT_TRUE(IOSKeychainHelper::DeleteString("token"));
    EXPECT_FALSE(IOSKeychainHelper::GetString("token").has_value());
    // The store was set through a static call and would otherwise outlive this test.
    credentials::CredentialStorage::SetStore(nullptr);
}
