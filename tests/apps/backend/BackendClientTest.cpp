// The backend SDK's client against the local backend: sign-in, linking, player events, the
// administrative sign-in, and each failure with its code and message.
#include <gtest/gtest.h>

#include <fstream>

#include "BackendTestSupport.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/admin/PlayFabAdminAPI.h"
#include "platform/sdk/backend/BackendWire.h"
#include "platform/sdk/backend/LocalSettingsFile.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/sdk/backend/PlayFabException.h"

using namespace playfab;
using backendtest::Outcome;
using Project::LocalBackend::Fault;

// Adds a sign-in helper to the shared fixture. A refusal comes back inside the outcome instead of
// failing the test, so each caller decides whether it expects a player or an error.
class BackendClientTest : public backendtest::BackendTest {
protected:
    // Signs in with a custom id and waits for the answer.
    Outcome<LoginResult> SignIn(const std::string& customId, bool createAccount) {
        Outcome<LoginResult> outcome;
        PlayFabClientAPI::LoginWithCustomID({"", customId, createAccount}, outcome.OnSuccess(), outcome.OnError());
        EXPECT_FALSE(outcome.done());  // never during the call
        // The callbacks hold the address of the local outcome, so the answer has to be in before
        // it is returned.
        EXPECT_TRUE(Pump([&] { return outcome.done(); }));
        return outcome;
    }
};

// The second sign-in passes createAccount as false, so it can succeed only because the first one
// stored the account. Both must give the same player id.
TEST_F(BackendClientTest, GuestSignInCreatesTheAccountOnceAndFillsTheSignedInPlayer) {
    const auto first = SignIn("guest-0001", true);
    ASSERT_TRUE(first.result) << first.error->ErrorMessage;
    EXPECT_TRUE(first.result->NewlyCreated);
    const auto& player = PlayFabSettings::staticPlayer();
    EXPECT_EQ(player.PlayFabId, first.result->PlayFabId);
    EXPECT_TRUE(player.IsClientLoggedIn());
    EXPECT_TRUE(player.IsEntityLoggedIn());
    EXPECT_EQ(player.EntityType, "title_player_account");
    EXPECT_EQ(sdk::BackendPlayerId::Get(), first.result->PlayFabId);

    const auto again = SignIn("guest-0001", false);
    ASSERT_TRUE(again.result);
    EXPECT_FALSE(again.result->NewlyCreated);
    EXPECT_EQ(again.result->PlayFabId, first.result->PlayFabId);

    // The latest request is the second sign-in, which is why the expected body has CreateAccount
    // false.
    const auto request = server.ReceivedAt(wire::kLoginWithCustomID).back();
    EXPECT_EQ(request.Header("X-PlayFabSDK"), PlayFabSettings::SdkVersionString);
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    // Comparing the whole text pins the field names and their order, and catches an extra field as
    // well.
    EXPECT_EQ(request.body, R"({"TitleId":")" + server.settings().titleId + R"(","CustomId":"guest-0001","CreateAccount":false})");
}

// Each row changes one condition and expects its own code, HTTP status and message. The banned row
// allows account creation, so a ban has to win over creating the account.
TEST_F(BackendClientTest, SignInFailuresCarryTheBackendsCodeAndMessage) {
    server.BanCustomId("banned-one");
    struct Case {
        std::string customId;
        bool create;
        std::string titleId;
        PlayFabErrorCode code;
        int httpCode;
        std::string message;
    };
    const std::string title = server.settings().titleId;
    for (const Case& c : {Case{"nobody", false, title, PlayFabErrorCode::AccountNotFound, 400, "User not found"},
                          Case{"banned-one", true, title, PlayFabErrorCode::AccountBanned, 403, "The account is banned"},
                          Case{"guest", true, "FFFFF", PlayFabErrorCode::InvalidTitleId, 400, "Unknown title"},
                          Case{"", true, title, PlayFabErrorCode::InvalidParams, 400, "The credential is missing"}}) {
        Outcome<LoginResult> outcome;
        PlayFabClientAPI::LoginWithCustomID({c.titleId, c.customId, c.create}, outcome.OnSuccess(), outcome.OnError());
        ASSERT_TRUE(Pump([&] { return outcome.done(); }));
        ASSERT_TRUE(outcome.error) << c.customId;
        EXPECT_EQ(outcome.error->Error, c.code) << c.customId;
        EXPECT_EQ(outcome.error->HttpCode, c.httpCode) << c.customId;
        EXPECT_EQ(outcome.error->ErrorMessage, c.message) << c.customId;
        EXPECT_EQ(outcome.error->ApiEndpoint, wire::kLoginWithCustomID);
        // No row signs in, so the static player must still be logged out after each refusal.
        EXPECT_FALSE(PlayFabSettings::staticPlayer().IsClientLoggedIn());
    }
}

TEST_F(BackendClientTest, TransportFailuresGiveTheDefaultRecord) {
    // One second is shorter than the 2500 ms delay below. With the fixture's five seconds the slow
    // answer would arrive in time and count as a success.
    PlayFabSettings::staticSettings().RequestTimeoutSeconds = 1;
    struct Case {
        const char* what;
        Fault fault;
        int httpCode;
        std::string status;
        bool wholeTextMessage;
    };
    // The error code is ServiceUnavailable in each row, while the HTTP fields differ: a real 503
    // is passed through, and the rows without a usable answer fall back to 400 BadRequest. For the
    // malformed answer the body itself becomes the message.
    for (const Case& c : {Case{"a status", Fault{.status = 503}, 503, "ServiceUnavailable", false},
                          Case{"a malformed answer", Fault{.malformedAnswer = true}, 400, "BadRequest", true},
                          Case{"a dropped connection", Fault{.dropConnection = true}, 400, "BadRequest", false},
                          Case{"a slow answer", Fault{.delayMilliseconds = 2500}, 400, "BadRequest", false}}) {
        // Removes the previous row's fault, so each row meets only its own.
        server.ClearFaults();
        server.SetFault(std::string(wire::kLoginWithCustomID), c.fault);
        const auto outcome = SignIn("guest-transport", true);
        ASSERT_TRUE(outcome.error) << c.what;
        // Success and error callbacks share this counter, so 1 also rules out a timeout that
        // reports twice.
        EXPECT_EQ(outcome.calls, 1) << c.what;
        EXPECT_EQ(outcome.error->Error, PlayFabErrorCode::ServiceUnavailable) << c.what;
        EXPECT_EQ(outcome.error->HttpCode, c.httpCode) << c.what;
        EXPECT_EQ(outcome.error->HttpStatus, c.status) << c.what;
        EXPECT_FALSE(outcome.error->ErrorMessage.empty()) << c.what;
        if (c.wholeTextMessage) {
            EXPECT_EQ(outcome.error->ErrorMessage, "<html>not the backend</html>");
        }
    }
    server.ClearFaults();
    // TearDown stops the server again, so Stop has to accept a second call.
    server.Stop();  // nobody listens any more
    const auto refused = SignIn("guest-transport", true);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->Error, PlayFabErrorCode::ServiceUnavailable);
}

TEST_F(BackendClientTest, LinkingClaimsAFreeAccountAndForceMovesAClaimedOne) {
    const auto first = SignIn("guest-a", true);
    ASSERT_TRUE(first.result);
    Outcome<LinkAccountResult> google, facebook;
    // The part before the # picks the account and the rest varies: alice#code1 to alice#code4 all
    // reach the account "alice".
    PlayFabClientAPI::LinkGoogleAccount({"alice#code1", false}, google.OnSuccess(), google.OnError());
    PlayFabClientAPI::LinkFacebookAccount({"bob#token1", false}, facebook.OnSuccess(), facebook.OnError());
    ASSERT_TRUE(Pump([&] { return google.done() && facebook.done(); }));
    EXPECT_TRUE(google.result && facebook.result);

    // Signing in again replaces the static player, so the links that follow are made for guest-b.
    const auto second = SignIn("guest-b", true);
    ASSERT_TRUE(second.result);
    Outcome<LinkAccountResult> claimed;
    PlayFabClientAPI::LinkGoogleAccount({"alice#code2", false}, claimed.OnSuccess(), claimed.OnError());
    ASSERT_TRUE(Pump([&] { return claimed.done(); }));
    ASSERT_TRUE(claimed.error);
    EXPECT_EQ(claimed.error->Error, PlayFabErrorCode::LinkedAccountAlreadyClaimed);
    // The refused link must leave alice with guest-a, and only the forced one below moves her to
    // guest-b.
    EXPECT_EQ(server.PlayerOfGoogleAccount("alice"), first.result->PlayFabId);

    Outcome<LinkAccountResult> forced;
    PlayFabClientAPI::LinkGoogleAccount({"alice#code3", true}, forced.OnSuccess(), forced.OnError());
    ASSERT_TRUE(Pump([&] { return forced.done(); }));
    EXPECT_TRUE(forced.result);
    EXPECT_EQ(server.PlayerOfGoogleAccount("alice"), second.result->PlayFabId);
    EXPECT_EQ(server.ReceivedAt(wire::kLinkGoogleAccount).back().body, R"({"ServerAuthCode":"alice#code3","ForceLink":true})");

    Outcome<LoginResult> viaGoogle;
    PlayFabClientAPI::LoginWithGoogleAccount({"", "alice#code4", false}, viaGoogle.OnSuccess(), viaGoogle.OnError());
    Outcome<LoginResult> viaFacebook;
    PlayFabClientAPI::LoginWithFacebook({"", "bob#token2", false}, viaFacebook.OnSuccess(), viaFacebook.OnError());
    // Both sign-ins are under way together, so the checks read each outcome and not the shared
    // static player, which holds whichever answer came last.
    ASSERT_TRUE(Pump([&] { return viaGoogle.done() && viaFacebook.done(); }));
    ASSERT_TRUE(viaGoogle.result && viaFacebook.result);
    // Alice was moved by the forced link and leads to guest-b. Bob was never moved and still leads
    // to guest-a.
    EXPECT_EQ(viaGoogle.result->PlayFabId, second.result->PlayFabId);
    EXPECT_EQ(viaFacebook.result->PlayFabId, first.result->PlayFabId);
}

// Without a signed-in player the call throws at once instead of using the error callback, so code
// that calls it needs a try block as well as an error handler.
TEST_F(BackendClientTest, PlayerEventsNeedASignedInPlayer) {
    try {
        PlayFabClientAPI::WritePlayerEvent({"Analytics", {}}, nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const PlayFabException& e) {
        EXPECT_EQ(e.Code, PlayFabExceptionCode::NotLoggedIn);
        EXPECT_STREQ(e.what(), "Must be logged in to call this method");
    }
    EXPECT_THROW(PlayFabClientAPI::LinkFacebookAccount({"bob", false}, nullptr, nullptr), PlayFabException);
    // The exception comes before anything is sent, so the server has seen no request.
    EXPECT_TRUE(server.Received().empty());

    const auto player = SignIn("guest-events", true);
    ASSERT_TRUE(player.result);
    WriteClientPlayerEventRequest request{"Analytics", {}};
    request.Body.set("EventName#0", "CheckForUpdate");
    request.Body.set("BuffersLeft", "0");
    Outcome<WriteEventResponse> written;
    // The last argument is handed back in the result's CustomData. It does not travel in the event
    // body, as the exact body comparison below shows.
    PlayFabClientAPI::WritePlayerEvent(request, written.OnSuccess(), written.OnError(), engine::Value("mine"));
    ASSERT_TRUE(Pump([&] { return written.done(); }));
    ASSERT_TRUE(written.result);
    EXPECT_FALSE(written.result->EventId.empty());
    EXPECT_EQ(written.result->CustomData, engine::Value("mine"));
    const auto events = server.PlayerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].playFabId, player.result->PlayFabId);
    EXPECT_EQ(events[0].eventName, "Analytics");
    // The keys come out sorted, BuffersLeft before EventName#0, although they were set the other
    // way round.
    EXPECT_EQ(events[0].body.dump(), R"({"BuffersLeft":"0","EventName#0":"CheckForUpdate"})");
    // The session ticket from the sign-in is what identifies the player to this route.
    EXPECT_EQ(server.ReceivedAt(wire::kWritePlayerEvent).back().Header("X-Authorization"), PlayFabSettings::staticPlayer().ClientSessionTicket);
}

TEST_F(BackendClientTest, AdministrativeSignInMakesTheTitleTheSignedInEntity) {
    EXPECT_TRUE(PlayFabSettings::AdminApiPresent());
    PlayFabAdminAPI::ResetSettings("", "");
    EXPECT_THROW(PlayFabAdminAPI::GetEntityToken(nullptr, nullptr), PlayFabException);

    // A wrong key is found out by the backend, so this refusal arrives through the error callback,
    // unlike the exception above, which is thrown during the call.
    PlayFabAdminAPI::ResetSettings(server.settings().titleId, "wrong-key");
    Outcome<EntityTokenResponse> refused;
    PlayFabAdminAPI::GetEntityToken(refused.OnSuccess(), refused.OnError());
    ASSERT_TRUE(Pump([&] { return refused.done(); }));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->Error, PlayFabErrorCode::InvalidSecretKey);

    PlayFabAdminAPI::ResetSettings(server.settings().titleId, server.settings().adminSecretKey);
    Outcome<EntityTokenResponse> signedIn;
    PlayFabAdminAPI::GetEntityToken(signedIn.OnSuccess(), signedIn.OnError());
    ASSERT_TRUE(Pump([&] { return signedIn.done(); }));
    ASSERT_TRUE(signedIn.result);
    // The answer fills the same static player that a client sign-in uses. Only the entity type
    // tells them apart: "title" here, "title_player_account" for a guest.
    EXPECT_TRUE(PlayFabSettings::staticPlayer().IsEntityLoggedIn());
    EXPECT_EQ(PlayFabSettings::staticPlayer().EntityType, "title");
    EXPECT_FALSE(log.Contains(server.settings().adminSecretKey));
    PlayFabAdminAPI::ResetSettings("", "");
}

TEST_F(BackendClientTest, SecretsNeverReachTheLogOrThePreferences) {
    // The preferences have to be open for the HasKey checks further down to look into a real
    // store.
    engine::PlayerPrefs::Open((folder_ / "prefs.sqlite").string());
    const auto player = SignIn("guest-secret-id", true);
    ASSERT_TRUE(player.result);
    Outcome<LinkAccountResult> link;
    PlayFabClientAPI::LinkGoogleAccount({"carol#server-auth-code", false},
                                        [&](const LinkAccountResult&) {
                                            // Counted before the throw, since the wait below ends
                                            // only when calls goes above zero.
                                            ++link.calls;
                                            throw std::runtime_error("callback failed");  // logged by the SDK
                                        },
                                        link.OnError());
    ASSERT_TRUE(Pump([&] { return link.done(); }));
    // A failing request takes the SDK through its error path as well, so the search for secrets
    // covers what is logged there.
    server.SetFault(std::string(wire::kWritePlayerEvent), Fault{.status = 500});
    Outcome<WriteEventResponse> failed;
    PlayFabClientAPI::WritePlayerEvent({"Analytics", {}}, failed.OnSuccess(), failed.OnError());
    ASSERT_TRUE(Pump([&] { return failed.done(); }));
    // This also shows that the log capture is working. Without it, the checks that a secret is
    // absent could pass on an empty log.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "callback failed"));

    const auto& context = PlayFabSettings::staticPlayer();
    for (const std::string& secret : {context.ClientSessionTicket, context.EntityToken, std::string("guest-secret-id"),
                                      std::string("server-auth-code")}) {
        // A secret that was never filled in would prove nothing, so the test stops here if one is
        // empty.
        ASSERT_FALSE(secret.empty());
        EXPECT_FALSE(log.Contains(secret)) << secret;
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(secret));
    }
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("GUEST_ID"));
    // Closed before TearDown removes the folder that holds the database file.
    engine::PlayerPrefs::Close();
}

TEST_F(BackendClientTest, BaseAddressesFollowTheDevelopmentEndpointRule) {
    // The host is not a local one, so plain HTTP is refused. The refusal comes through the error
    // callback with its reason in the message.
    PlayFabSettings::staticSettings().BackendUrl = "http://backend.example";
    Outcome<LoginResult> plain;
    PlayFabClientAPI::LoginWithCustomID({"", "guest", true}, plain.OnSuccess(), plain.OnError());
    ASSERT_TRUE(Pump([&] { return plain.done(); }));
    ASSERT_TRUE(plain.error);
    EXPECT_NE(plain.error->ErrorMessage.find("Plain HTTP is refused"), std::string::npos);

    // With the build treated as a release one, even the local server's plain HTTP address is
    // refused, though the same address works in the other tests.
    net::EndpointPolicy::OverrideDevelopmentBuild(false);
    PlayFabSettings::staticSettings().BackendUrl = server.baseUrl();
    Outcome<LoginResult> release;
    PlayFabClientAPI::LoginWithCustomID({"", "guest", true}, release.OnSuccess(), release.OnError());
    ASSERT_TRUE(Pump([&] { return release.done(); }));
    EXPECT_TRUE(release.error);
    // Both refusals happen on the client, so the server has received nothing.
    EXPECT_TRUE(server.Received().empty());
    // The override is static and would carry over into the next test, so it is withdrawn here.
    net::EndpointPolicy::OverrideDevelopmentBuild(std::nullopt);
}

TEST_F(BackendClientTest, LocalSettingsFileNamesTheLocalServerInDevelopmentBuildsOnly) {
    EXPECT_EQ(PlayFabSettings::LocalApiServer(), "");
    ASSERT_TRUE(LocalSettingsFile::Write(server.localApiServer()));
    EXPECT_EQ(LocalSettingsFile::Path().parent_path(), folder_);
    EXPECT_EQ(PlayFabSettings::LocalApiServer(), server.localApiServer());
    // The file is still in place, but a release build must ignore it.
    net::EndpointPolicy::OverrideDevelopmentBuild(false);
    EXPECT_EQ(PlayFabSettings::LocalApiServer(), "");
    net::EndpointPolicy::OverrideDevelopmentBuild(std::nullopt);
    // Write turns down an address that is not local. The next line puts the same address into the
    // file directly, to show that the reader applies the rule too and does not rely on Write
    // having done so.
    EXPECT_FALSE(LocalSettingsFile::Write("http://backend.example/api/"));
    std::ofstream(LocalSettingsFile::Path(), std::ios::trunc) << R"({"LocalApiServer":"http://backend.example/api/"})";
    EXPECT_EQ(PlayFabSettings::LocalApiServer(), "");
    EXPECT_TRUE(LocalSettingsFile::Remove());
}
