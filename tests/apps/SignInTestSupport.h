#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "backend/BackendTestSupport.h"
#include "login/GuestLogin.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/sdk/credentials/CredentialStorage.h"
#include "platform/sdk/credentials/MemoryCredentialStore.h"
#include "platform/sdk/signin/FB.h"
#include "platform/sdk/signin/PlayGamesPlatform.h"
#include "services/SdkStandIns.h"
#include "support/AppFrames.h"

namespace signintest {

// The local backend with preferences in the test's folder, a memory credential store and
// fresh sign-in stand-ins.
class SignInTest : public backendtest::BackendTest {
protected:
    // Hides the base fixture's Pump, so waits in these tests go through RunAppFramesUntil instead
    // of the plain engine frames.
    static bool Pump(const std::function<bool()>& done) { return testsupport::RunAppFramesUntil(done, 0.05f); }

    void SetUp() override {
        // The base goes first because it sets folder_, where the preferences file is opened.
        BackendTest::SetUp();
        engine::PlayerPrefs::Open((folder_ / "prefs.sqlite").string());
        store = std::make_shared<credentials::MemoryCredentialStore>();
        credentials::CredentialStorage::SetStore(store);
        servicestest::ResetSdkStandIns();
        gamesplatform::PlayGamesPlatform::Reset();
    }
    void TearDown() override {
        gamesplatform::PlayGamesPlatform::Reset();
        facebook::FB::Reset();
        credentials::CredentialStorage::SetStore(nullptr);
        engine::PlayerPrefs::Close();
        BackendTest::TearDown();
    }

    // Signs in as the stored guest (a new one when none is stored); the player id, or "".
    std::string SignInGuest() {
        auto guest = std::make_shared<Project::GuestLogin>();
        std::string player;
        bool done = false;
        // Either callback ends the wait, but only success fills in the player.
        guest->Login([&](const playfab::LoginResult& r) { player = r.PlayFabId, done = true; },
                     [&](int, const std::string&) { done = true; }, true);
        EXPECT_TRUE(Pump([&] { return done; }));
        return player;
    }
    // Needs at least one request on the route, since back() has nothing to return from an empty
    // list.
    nlohmann::json LastBody(std::string_view route) const { return nlohmann::json::parse(server.ReceivedAt(route).back().body); }

    std::shared_ptr<credentials::MemoryCredentialStore> store;
};

}  // namespace signintest
