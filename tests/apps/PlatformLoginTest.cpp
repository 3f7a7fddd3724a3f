// Google and Facebook sign-in and linking against the local backend on 127.0.0.1.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "SignInTestSupport.h"
#include "login/FacebookLogin.h"
#include "login/GoogleLogin.h"
#include "login/GuestLogin.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/sdk/credentials/CredentialStorage.h"
#include "platform/sdk/credentials/MemoryCredentialStore.h"
#include "platform/sdk/signin/FB.h"
#include "platform/sdk/json/JsonSerializer.h"
#include "platform/sdk/signin/PlayGamesPlatform.h"
#include "services/SdkStandIns.h"
#include "support/AppFrames.h"

namespace {

using gamesplatform::PlayGamesPlatform;
using facebook::FB;

// Runs the logins against the scripted platform SDKs and the local backend. A test starts a login
// or link, pumps until the outcome's call count rises, then compares what the callbacks recorded
// with what the server received and what the credential store holds.
class PlatformLoginTest : public signintest::SignInTest {
protected:
    // Records how a sign-in ended. Both callbacks capture this object's address, so it must stay
    // in place and outlive the login's use of them. They share one counter: waiting for calls > 0
    // ends on success or failure alike, and a count of 0 shows that neither ran.
    struct Outcome {
        std::optional<std::string> player;
        std::optional<std::pair<int, std::string>> failure;
        int calls = 0;
        Project::ILogin::LoginSucceeded OnSuccess() {
            return [this](const playfab::LoginResult& r) { player = r.PlayFabId, ++calls; };
        }
        Project::ILogin::LoginFailed OnFailed() {
            return [this](int code, const std::string& message) { failure.emplace(code, message), ++calls; };
        }
    };
    // The same recorder for links. It keeps the whole PlayFabError, because link failures arrive
    // as that type instead of as a code and a message.
    struct LinkOutcome {
        bool linked = false;
        std::optional<playfab::PlayFabError> error;
        int calls = 0;
        Project::ILogin::LinkSucceeded OnSuccess() {
            return [this] { linked = true, ++calls; };
        }
        Project::ILogin::LinkFailed OnFailed() {
            return [this](const playfab::PlayFabError& e) { error = e, ++calls; };
        }
    };

};

TEST_F(PlatformLoginTest, GoogleSignsInWithAServerAuthCodeAndKeepsItProtected) {
    auto login = std::make_shared<Project::GoogleLogin>();
    Outcome outcome;
    login->Login(outcome.OnSuccess(), outcome.OnFailed(), true);
    ASSERT_TRUE(Pump([&] { return outcome.calls > 0; }));
    // The failure text is printed here because a refused sign-in also ends the wait above, leaving
    // player empty.
    ASSERT_TRUE(outcome.player) << (outcome.failure ? outcome.failure->second : "");
    EXPECT_EQ(server.PlayerOfGoogleAccount("player"), *outcome.player);
    const auto body = LastBody("/Client/LoginWithGoogleAccount");
    EXPECT_EQ(body["TitleId"], server.settings().titleId);
    EXPECT_EQ(body["CreateAccount"], true);
    // The stored value must be the very code that was sent to the backend, and the plain
    // preferences must not hold a copy of it.
    EXPECT_EQ(store->Get("GOOGLE_ID"), body["ServerAuthCode"].get<std::string>());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("GOOGLE_ID"));
    EXPECT_EQ(PlayGamesPlatform::calls().Count("Authenticate"), 1u);
    EXPECT_EQ(PlayGamesPlatform::calls().CallsTo("InitializeInstance").size(), 1u);
    EXPECT_TRUE(PlayGamesPlatform::Instance().activated());
    EXPECT_EQ(PlayGamesPlatform::Instance().configuration().scopes, std::vector<std::string>{"profile"});

    // Signed in already on the platform: no prompt, a fresh code.
    PlayGamesPlatform::calls().Clear();
    // The same login object is used again while the platform is still authenticated. The recorded
    // calls were cleared first, so the counts below belong to this second sign-in alone.
    Outcome again;
    login->Login(again.OnSuccess(), again.OnFailed(), false);
    ASSERT_TRUE(Pump([&] { return again.calls > 0; }));
    EXPECT_EQ(again.player, outcome.player);
    EXPECT_EQ(PlayGamesPlatform::calls().Count("Authenticate"), 0u);
    EXPECT_EQ(PlayGamesPlatform::calls().Count("GetAnotherServerAuthCode"), 1u);
}

TEST_F(PlatformLoginTest, GoogleAuthenticationRefusedFailsBeforeTheBackend) {
    // The scripted refusal stays in force for the whole test, so it meets both the Login and the
    // Link below.
    PlayGamesPlatform::script().authenticate.outcome = standin::Outcome::Failure;
    auto login = std::make_shared<Project::GoogleLogin>();
    Outcome outcome;
    login->Login(outcome.OnSuccess(), outcome.OnFailed(), true);
    ASSERT_TRUE(Pump([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.failure, std::make_pair(1, std::string("Error")));

    LinkOutcome link;
    login->Link(link.OnSuccess(), link.OnFailed());
    ASSERT_TRUE(Pump([&] { return link.calls > 0; }));
    ASSERT_TRUE(link.error);
    // Link wraps the platform's refusal in a PlayFabError with code 1, the same code that Login
    // hands to its failure callback.
    EXPECT_EQ(static_cast<int>(link.error->Error), 1) << "a platform failure, not the backend's";
    // No request on either path shows that both calls stopped at the platform step.
    EXPECT_TRUE(server.ReceivedAt("/Client/LoginWithGoogleAccount").empty());
    EXPECT_TRUE(server.ReceivedAt("/Client/LinkGoogleAccount").empty());
}

// Link sends ForceLink false and is refused for an account another player holds (1012);
// ForceLink sends true and takes it over.
TEST_F(PlatformLoginTest, LinkAndForceLinkOfAGoogleAccount) {
    // The first guest gets the Google account \"player\", which sets up the conflict for the
    // second guest.
    const std::string first = SignInGuest();
    LinkOutcome linked;
    std::make_shared<Project::GoogleLogin>()->Link(linked.OnSuccess(), linked.OnFailed());
    ASSERT_TRUE(Pump([&] { return linked.calls > 0; }));
    EXPECT_TRUE(linked.linked);
    EXPECT_EQ(LastBody("/Client/LinkGoogleAccount")["ForceLink"], false);
    EXPECT_EQ(server.PlayerOfGoogleAccount("player"), first);

    // Without a stored id the next guest sign-in makes a new one and so reaches a new account. If
    // the id stayed, the same player would return and the link below would meet no conflict, which
    // is why the two ids are compared before going on.
    store->Delete("GUEST_ID");
    const std::string second = SignInGuest();
    ASSERT_NE(second, first);
    LinkOutcome claimed;
    std::make_shared<Project::GoogleLogin>()->Link(claimed.OnSuccess(), claimed.OnFailed());
    ASSERT_TRUE(Pump([&] { return claimed.calls > 0; }));
    ASSERT_TRUE(claimed.error);
    EXPECT_EQ(static_cast<int>(claimed.error->Error), 1012);

    LinkOutcome forced;
    auto login = std::make_shared<Project::GoogleLogin>();
    login->ForceLink(forced.OnSuccess(), forced.OnFailed());
    // Dispose returns the base type, hence the cast. From here the test holds what Dispose
    // returned, and the link callbacks must still run, unlike those of a disposed sign-in.
    login = std::static_pointer_cast<Project::GoogleLogin>(login->Dispose());
    ASSERT_TRUE(Pump([&] { return forced.calls > 0; })) << "a link still reports after Dispose";
    EXPECT_TRUE(forced.linked);
    EXPECT_EQ(LastBody("/Client/LinkGoogleAccount")["ForceLink"], true);
    // The account has moved: the lookup that gave the first player now gives the second.
    EXPECT_EQ(server.PlayerOfGoogleAccount("player"), second);
}

TEST_F(PlatformLoginTest, ASignInDisposedBeforeTheAnswerReportsNothing) {
    auto login = std::make_shared<Project::GoogleLogin>();
    Outcome outcome;
    login->Login(outcome.OnSuccess(), outcome.OnFailed(), true);
    (void)login->Dispose();
    // Waiting for the request to reach the server shows that the sign-in really went out. The
    // extra half second of frames then gives the answer time to come back; without both steps a
    // count of 0 would prove nothing.
    ASSERT_TRUE(Pump([&] { return !server.ReceivedAt("/Client/LoginWithGoogleAccount").empty(); }));
    testsupport::RunAppFramesFor(0.5);
    EXPECT_EQ(outcome.calls, 0);
}

TEST_F(PlatformLoginTest, FacebookSignInWaitsForTheSdkAndUsesTheCurrentToken) {
    // Makes the scripted SDK report a user who is logged in already, so a current token exists and
    // the permission prompt can be left out.
    FB::script().loggedIn = true;
    auto login = std::make_shared<Project::FacebookLogin>();
    Outcome outcome;
    login->Login(outcome.OnSuccess(), outcome.OnFailed(), true);
    ASSERT_TRUE(Pump([&] { return outcome.calls > 0; }));
    ASSERT_TRUE(outcome.player) << (outcome.failure ? outcome.failure->second : "");
    EXPECT_EQ(FB::calls().Count("LogInWithReadPermissions"), 0u) << "no prompt with a current token";
    const auto token = facebook::AccessToken::CurrentAccessToken();
    // The token is checked before it is dereferenced in the comparisons below.
    ASSERT_TRUE(token);
    EXPECT_EQ(LastBody("/Client/LoginWithFacebook")["AccessToken"], token->TokenString);
    EXPECT_EQ(store->Get("FACEBOOK_ID"), token->TokenString);
    EXPECT_EQ(server.PlayerOfFacebookAccount("fbuser"), *outcome.player);
}

TEST_F(PlatformLoginTest, FacebookFailuresBeforeTheBackend) {
    // The SDK start-up fails, so the login has to report that itself without sending a request.
    FB::script().init.outcome = standin::Outcome::Failure;
    auto login = std::make_shared<Project::FacebookLogin>();
    Outcome outcome;
    login->Login(outcome.OnSuccess(), outcome.OnFailed(), true);
    (void)login->Dispose();  // the start-up failure still reaches the callback given to Login
    ASSERT_TRUE(Pump([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.failure, std::make_pair(1143, std::string("Facebook SDK initialization failed")));
    EXPECT_TRUE(server.ReceivedAt("/Client/LoginWithFacebook").empty());
}

TEST_F(PlatformLoginTest, FacebookLinkStartsTheSdkItselfAndSignsInWithReadPermissions) {
    // A link attaches the Facebook account to the signed-in player, so a guest has to be signed in
    // first.
    SignInGuest();
    LinkOutcome linked;
    std::make_shared<Project::FacebookLogin>()->ForceLink(linked.OnSuccess(), linked.OnFailed());
    ASSERT_TRUE(Pump([&] { return linked.calls > 0; }));
    EXPECT_TRUE(linked.linked) << (linked.error ? linked.error->ErrorMessage : "");
    // No Facebook Login ran before, so the single Init call must come from ForceLink itself.
    EXPECT_EQ(FB::calls().Count("Init"), 1u);
    const auto permissions = FB::calls().CallsTo("LogInWithReadPermissions");
    // The size is asserted before the first element is read.
    ASSERT_EQ(permissions.size(), 1u);
    // Comparing the recorded argument as JSON checks the permissions and their order in one step.
    EXPECT_EQ(typedjson::JsonSerializer::Serialize(permissions[0].args[0]), R"(["public_profile","email"])");
    EXPECT_EQ(LastBody("/Client/LinkFacebookAccount")["ForceLink"], true);
}

}  // namespace
