/*
 * Signs in over real HTTP against a local server and checks what is logged when the answer cannot
 * be used. A test sets answer, and cutAfter if the connection is to break, then calls SignInError,
 * which runs frames until one of the two callbacks has fired. Every case expects an error, no
 * signed-in player and a warning that gives the reason but none of the session ticket.
 */
#include "platform/sdk/backend/PlayFabHttp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Task.h"
#include "platform/sdk/backend/BackendWire.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "support/LocalServer.h"

namespace playfab {
namespace {

// A backend on 127.0.0.1 that answers every sign-in with the text the test sets.
class PlayFabHttpTest : public ::testing::Test {
protected:
    // The route is added before the server starts, and the address is read only afterwards, when
    // the server is running. The handler reads answer and cutAfter from the fixture at the time of
    // each request, so a test can change them between sign-ins.
    void SetUp() override {
        engine::Application::Reset();
        engine::MainThreadQueue::SetMainThread();
        PlayFabSettings::Reset();
        server.server().Post(".*", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 200;
            if (!cutAfter) {
                res.set_content(answer, "application/json");
                return;
            }
            // Announces the whole answer, sends its first bytes, then closes the connection.
            res.set_content_provider(answer.size(), "application/json",
                                     [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write(answer.data(), cutAfter);
                                         // Returning false ends the transfer early, so the client
                                         // gets fewer bytes than the announced length.
                                         return false;
                                     });
        });
        server.Start();
        PlayFabSettings::staticSettings().BackendUrl = server.Url();
        PlayFabSettings::staticSettings().TitleId = "5A1E7";
    }
    void TearDown() override {
        // The handler uses members of this fixture, so the server stops before anything else is
        // taken down.
        server.Stop();
        PlayFabSettings::Reset();
        engine::Application::Reset();
    }

    // Signs in and waits for the answer's error.
    std::optional<PlayFabError> SignInError() {
        std::optional<PlayFabError> error;
        bool done = false;
        LoginWithCustomIDRequest request;
        request.CustomId = "guest-0001";
        PlayFabClientAPI::LoginWithCustomID(
            request, [&](const LoginResult&) { done = true; },
            [&](const PlayFabError& e) {
                error = e;
                done = true;
            });
        // The callbacks write to local variables here, so the method waits for them. An empty
        // result means that the sign-in succeeded, or that the wait ran out, which this line
        // reports.
        EXPECT_TRUE(engine::RunFramesUntil([&] { return done; }, 0.05f, 10.0));
        return error;
    }

    std::string answer;
    std::size_t cutAfter = 0;  // bytes sent before the connection closes; 0: the whole answer
    testsupport::LocalServer<> server;
    engine::LogCapture log;
};

// Each answer arrives whole but is broken as JSON after the ticket, so the parser has already
// passed the ticket when it fails.
TEST_F(PlayFabHttpTest, TheReasonASignInAnswerIsRefusedReachesTheLogWithoutItsContent) {
    const std::string ticket = "SECRET-TICKET-0123456789";
    std::string deep;
    // 5000 open brackets go past the depth the parser accepts.
    for (int i = 0; i < 5000; ++i) deep += "[";
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"cut off", R"({"code":200,"status":"OK","data":{"PlayFabId":"P1","SessionTicket":")" + ticket, "unterminated string"},
         {"cut off after a member", R"({"code":200,"status":"OK","data":{"SessionTicket":")" + ticket + "\",", "JSON: "},
         {"nested too deep", R"({"code":200,"status":"OK","data":{"SessionTicket":")" + ticket + R"(","x":)" + deep, "nested deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer = c.text;
        // Lines from the case before would otherwise satisfy the checks below.
        log.Clear();
        const auto error = SignInError();
        ASSERT_TRUE(error);
        EXPECT_FALSE(PlayFabSettings::staticPlayer().IsClientLoggedIn());
        EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                                 std::string("[PlayFab] The answer of ") + std::string(wire::kLoginWithCustomID) + " is not readable: "));
        EXPECT_TRUE(log.Contains(c.reason));
        EXPECT_FALSE(log.Contains(ticket));
    }
}

TEST_F(PlayFabHttpTest, ASignInAnswerCutOffByAClosedConnectionIsLoggedWithoutItsContent) {
    const std::string ticket = "SECRET-TICKET-0123456789";
    answer = R"({"code":200,"status":"OK","data":{"PlayFabId":"P1","SessionTicket":")" + ticket + R"("}})";
    // Stops 6 characters into the ticket, so only "SECRET" of it ever reaches the client.
    cutAfter = answer.find(ticket) + 6;
    const auto error = SignInError();
    ASSERT_TRUE(error);
    EXPECT_FALSE(PlayFabSettings::staticPlayer().IsClientLoggedIn());
    // A broken transfer has its own warning, apart from the one for an answer that arrived but
    // could not be read.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                             std::string("[PlayFab] The request to ") + std::string(wire::kLoginWithCustomID) + " got no whole answer: "));
    // Looks for the 6 characters that were sent, since a search for the full ticket could not find
    // a partial leak.
    EXPECT_FALSE(log.Contains(ticket.substr(0, 6)));
}

}  // namespace
}  // namespace playfab
