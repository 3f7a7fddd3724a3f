// The sign-in calls against a server on 127.0.0.1 that answers each one with a given envelope.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Task.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/BackendWire.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "support/LocalServer.h"

namespace {

using namespace playfab;

using Result = std::function<void(const LoginResult&)>;
using Error = PlayFabClientAPI::ErrorCallback;
// Starts one sign-in of a provider with its callbacks.
using Provider = std::function<void(Result, Error)>;

// A test stores an envelope with Answer, then SignIn starts one call and runs frames until a
// callback reports back. The envelope is the only thing the server varies, so whatever differs
// between two sign-ins comes from the client's reading of it.
class SignInAnswerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::MainThreadQueue::SetMainThread();
        // Comes before the settings are filled in below, since a later reset would discard the
        // local server's address again.
        PlayFabSettings::Reset();
        // The three routes share one handler and one envelope, so a test can go through the
        // providers without telling the server which comes next.
        for (const std::string_view route : {wire::kLoginWithCustomID, wire::kLoginWithGoogleAccount, wire::kLoginWithFacebook}) {
            server.server().Post(std::string(route), [this](const httplib::Request&, httplib::Response& res) {
                // The handler runs on a server thread while Answer runs on the test's thread, so
                // both take the lock around the shared string.
                std::lock_guard lock(mutex);
                res.set_content(answer, "application/json");
            });
        }
        server.Start();
        auto& settings = PlayFabSettings::staticSettings();
        settings.BackendUrl = server.Url();
        settings.TitleId = "T1";
        settings.RequestTimeoutSeconds = 5;
    }
    void TearDown() override {
        // The handler uses this fixture's mutex and answer, so the server stops before the rest is
        // cleaned up.
        server.Stop();
        // The player id is static and would otherwise carry over into the next test.
        sdk::BackendPlayerId::Set("");
        PlayFabSettings::Reset();
        engine::Application::Reset();
    }

    void Answer(std::string text) {
        std::lock_guard lock(mutex);
        answer = std::move(text);
    }

    // Both callbacks raise the same counter: 1 means that a single callback ran, 0 that the wait
    // ended without an answer.
    struct Outcome {
        std::optional<LoginResult> result;
        std::optional<PlayFabError> error;
        int calls = 0;
    };
    // One sign-in through `provider`, waited for.
    static Outcome SignIn(const Provider& provider) {
        Outcome outcome;
        provider(
            [&](const LoginResult& r) {
                outcome.result = r;
                ++outcome.calls;
            },
            [&](const PlayFabError& e) {
                outcome.error = e;
                ++outcome.calls;
            });
        // A wait that runs out fails the test but still returns, leaving both optionals empty for
        // the caller to check.
        EXPECT_TRUE(engine::RunFramesUntil([&] { return outcome.calls > 0; }, 0.05f, 10.0));
        return outcome;
    }

    std::mutex mutex;
    std::string answer;
    // Declared last and so destroyed first, while the mutex and the answer used by its handler
    // still exist.
    testsupport::LocalServer<> server;
};

struct NamedProvider {
    const char* name;
    std::string_view route;
    Provider signIn;
};
// The request types differ, so each lambda builds its own and exposes the common Provider
// signature that the loops call.
const NamedProvider kProviders[] = {
    {"guest", wire::kLoginWithCustomID,
     [](Result ok, Error failed) { PlayFabClientAPI::LoginWithCustomID({"", "guest-1", true}, std::move(ok), std::move(failed)); }},
    {"Google", wire::kLoginWithGoogleAccount,
     [](Result ok, Error failed) { PlayFabClientAPI::LoginWithGoogleAccount({"", "code", true}, std::move(ok), std::move(failed)); }},
    {"Facebook", wire::kLoginWithFacebook,
     [](Result ok, Error failed) { PlayFabClientAPI::LoginWithFacebook({"", "token", true}, std::move(ok), std::move(failed)); }},
};

// Six envelopes for three providers make 18 sign-ins. Every envelope reports code 200, so the
// failure has to come from the missing id or ticket. The last two lack only one half: ticket-2
// without an id, then P2 without a ticket.
TEST_F(SignInAnswerTest, AnAnswerThatNamesNoPlayerIsAFailureAndKeepsTheEarlierPlayer) {
    const char* answers[] = {
        R"({"code":200,"status":"OK","data":{}})",
        R"({"code":200,"status":"OK","data":null})",
        R"({"code":200,"status":"OK"})",
        R"({"code":200,"status":"OK","data":{"PlayFabId":"","SessionTicket":""}})",
        R"({"code":200,"status":"OK","data":{"PlayFabId":"","SessionTicket":"ticket-2"}})",
        R"({"code":200,"status":"OK","data":{"PlayFabId":"P2","SessionTicket":""}})",
    };
    for (const auto& provider : kProviders) {
        for (const char* text : answers) {
            // Seeded again in every round, so that a value overwritten in one round can't affect
            // the checks of the next.
            auto& player = PlayFabSettings::staticPlayer();
            player.PlayFabId = "P1";
            player.ClientSessionTicket = "ticket-1";
            sdk::BackendPlayerId::Set("P1");
            Answer(text);
            const Outcome outcome = SignIn(provider.signIn);
            EXPECT_EQ(outcome.calls, 1) << provider.name << " " << text;
            EXPECT_FALSE(outcome.result) << provider.name << " " << text;
            // Has to be an assertion that stops the test, because the next lines dereference the
            // optional.
            ASSERT_TRUE(outcome.error) << provider.name << " " << text;
            EXPECT_EQ(outcome.error->ApiEndpoint, provider.route) << text;
            EXPECT_FALSE(outcome.error->ErrorMessage.empty()) << provider.name << " " << text;
            // The id, the ticket and the separately kept BackendPlayerId must all survive; a
            // half-applied answer would show up in one of them.
            EXPECT_EQ(player.PlayFabId, "P1") << provider.name << " " << text;
            EXPECT_EQ(player.ClientSessionTicket, "ticket-1") << provider.name << " " << text;
            EXPECT_EQ(sdk::BackendPlayerId::Get(), "P1") << provider.name << " " << text;
        }
    }
}

TEST_F(SignInAnswerTest, AnAnswerWithItsPlayerSignsThatPlayerIn) {
    for (const auto& provider : kProviders) {
        Answer(R"({"code":200,"status":"OK","data":{"PlayFabId":"P2","SessionTicket":"ticket-2"}})");
        const Outcome outcome = SignIn(provider.signIn);
        ASSERT_TRUE(outcome.result) << provider.name << " " << outcome.error->ErrorMessage;
        EXPECT_EQ(outcome.result->PlayFabId, "P2");
        EXPECT_EQ(PlayFabSettings::staticPlayer().ClientSessionTicket, "ticket-2") << provider.name;
        EXPECT_EQ(sdk::BackendPlayerId::Get(), "P2") << provider.name;
        // The providers receive the same P2 and ticket-2, so values left from one round could hide
        // a provider that stores nothing.
        PlayFabClientAPI::ForgetAllCredentials();
    }
}

}  // namespace
