// The local backend over HTTPS: the road with plain HTTP refused, and each peer the client must
// refuse, named by its route.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/backend/LocalBackendServer.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Task.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/net/LoopbackCertificate.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/backend/BackendWire.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "support/TrustOnly.h"

namespace {

using namespace std::chrono_literals;
using Project::LocalBackend::LocalBackendServer;
using Project::LocalBackend::Settings;
using Json = nlohmann::json;

// Resets the process-wide application, SDK and endpoint state on both sides of each test, so one
// test's sign-in or override cannot leak into the next. A test starts its own server, pins the
// client's trust to one certificate, and signs in through SignIn.
class LocalBackendTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::MainThreadQueue::SetMainThread();
        playfab::PlayFabSettings::Reset();
        // The process id and the test name keep test programs running at the same time out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("backend-tls-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A reused process id could meet a folder left by an earlier run, so it is emptied first.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "content");
        engine::Application::SetPersistentDataPath(folder_.string());
        // What release builds allow: plain HTTP to the loopback is refused.
        net::EndpointPolicy::OverrideDevelopmentBuild(false);
    }
    void TearDown() override {
        net::EndpointPolicy::OverrideDevelopmentBuild(std::nullopt);
        playfab::PlayFabSettings::Reset();
        engine::Application::Reset();
        std::filesystem::remove_all(folder_);
    }

    // A guest sign-in against `base`; the error's report when it fails, "" when it succeeds.
    std::string SignIn(const std::string& base, const std::string& titleId) {
        auto& settings = playfab::PlayFabSettings::staticSettings();
        settings.BackendUrl = base;
        settings.TitleId = titleId;
        settings.RequestTimeoutSeconds = 5;
        bool done = false;
        std::string report;
        // Both callbacks set done, so the wait below ends on a refusal as well as on a success.
        playfab::PlayFabClientAPI::LoginWithCustomID(
            {"", "guest-tls", true}, [&](const playfab::LoginResult&) { done = true; },
            [&](const playfab::PlayFabError& error) {
                report = error.GenerateErrorReport();
                done = true;
            });
        // This check is what lets an empty report mean success: a call that never answered would
        // leave the report empty too.
        EXPECT_TRUE(engine::RunFramesUntil([&] { return done; }, 0.05f, 20.0));
        return report;
    }

    engine::LogCapture log;
    std::filesystem::path folder_;
};

TEST_F(LocalBackendTlsTest, ServesEveryRouteOverTlsToAClientTrustingItsCertificateAlone) {
    // Written before the server starts, and compared character for character with the download at
    // the end of the test.
    std::ofstream(folder_ / "content/catalog_cached.json") << R"({"format": 1})";
    Settings settings;
    settings.contentFolder = folder_ / "content";
    settings.certificate = net::LoopbackCertificate::Make();
    LocalBackendServer server(settings);
    ASSERT_TRUE(server.Start());
    // A named object, so it lives to the end of the test and covers the lookup, the sign-in and
    // the download alike.
    const testsupport::TrustOnly trust(settings.certificate->pem());

    // Built from the port alone, so the comparisons below check the scheme and host the server
    // reports instead of repeating them.
    const std::string base = "https://127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(server.baseUrl(), base);
    EXPECT_EQ(server.localApiServer(), base + "/api/");
    EXPECT_EQ(server.contentBases().front(), base + "/cdn/0");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: 0 when the address begins with base, npos otherwise.
    EXPECT_EQ(server.webhookUrl().rfind(base, 0), 0u);
    EXPECT_EQ(server.notifyUrl(), base + "/api/notify");

    // The environment lookup names the function host over TLS too.
    net::WebRequest lookup(base + std::string(playfab::wire::kGetEnvironmentPath), "POST");
    lookup.SetBody(std::string_view(R"({"environment":"Dev"})"));
    lookup.SetRequestHeader("x-functions-key", settings.environmentKey);
    const net::WebResponse& environment = lookup.SendBlocking(20.0);
    ASSERT_EQ(environment.result, net::WebRequestResult::Success) << environment.error;
    EXPECT_EQ(Json::parse(environment.downloadHandler.text())["functionUrl"], base);

    EXPECT_EQ(SignIn(server.baseUrl(), settings.titleId), "");
    EXPECT_TRUE(playfab::PlayFabSettings::staticPlayer().IsClientLoggedIn());
    EXPECT_NE(server.PlayerOfCustomId("guest-tls"), "");

    // Takes the last content base, where the check above looked at the first.
    net::WebRequest content = net::WebRequest::Get(server.contentBases().back() + "/catalog_cached.json");
    const net::WebResponse& catalog = content.SendBlocking(20.0);
    ASSERT_EQ(catalog.result, net::WebRequestResult::Success) << catalog.error;
    EXPECT_EQ(catalog.downloadHandler.text(), R"({"format": 1})");
    // The refusal test below expects a warning with this tag, so its absence here shows that none
    // of the three requests logged a refusal.
    EXPECT_FALSE(log.Contains(engine::LogType::Warning, "[net]"));
}

// Runs one sign-in per row against a fresh server. In each row the client asks for HTTPS, and only
// the served and trusted certificates change.
TEST_F(LocalBackendTlsTest, RefusedPeersFailTheSignInNamingTheRouteAndTheCause) {
    const auto served = net::LoopbackCertificate::Make();
    const auto other = net::LoopbackCertificate::Make();
    // The validity runs from two hours ago to one hour ago. The row below both serves and trusts
    // this certificate, which leaves the date as the only ground for refusal.
    const auto expired = net::LoopbackCertificate::Make(-2h, -1h);
    struct Case {
        const char* what;
        const net::LoopbackCertificate* serves;  // null: the backend answers in plain HTTP
        const net::LoopbackCertificate* trusted;
        const char* cause;
    };
    const Case cases[] = {
        {"a certificate other than the trusted one", &served, &other, "the server's certificate is refused: self-signed certificate"},
        {"an expired certificate", &expired, &expired, "the server's certificate is refused: certificate has expired"},
        {"a plain-HTTP answer", nullptr, &served, "the server did not answer in TLS (a plain-HTTP server?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous row's warning, so the one looked for below must come from this row.
        log.Clear();
        Settings settings;
        // With no certificate set the server speaks plain HTTP, while the address below still says
        // https.
        if (c.serves) settings.certificate = *c.serves;
        LocalBackendServer server(settings);
        ASSERT_TRUE(server.Start());
        const testsupport::TrustOnly trust(c.trusted->pem());
        const std::string base = "https://127.0.0.1:" + std::to_string(server.port());
        const std::string route = std::string(playfab::wire::kLoginWithCustomID);

        // The report is compared whole, cause included. The log line is checked only up to the
        // cause, but with the server's address in front of the route.
        EXPECT_EQ(SignIn(base, settings.titleId), route + ": Unable to complete SSL connection: " + c.cause);
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[net] " + base + route + ": Unable to complete SSL connection: "));
        EXPECT_FALSE(playfab::PlayFabSettings::staticPlayer().IsClientLoggedIn());
        // The refusal must come during the handshake, before any HTTP request, and so before the
        // custom id could be given a player.
        EXPECT_TRUE(server.Received().empty()) << "the request reached the backend";
        EXPECT_EQ(server.PlayerOfCustomId("guest-tls"), "");
        server.Stop();
    }
}

}  // namespace
