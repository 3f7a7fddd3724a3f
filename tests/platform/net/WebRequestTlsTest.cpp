#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestDriver.h"
#include "platform/net/LoopbackCertificate.h"
#include "support/LocalServer.h"
#include "support/TempFolder.h"
#include "support/TrustOnly.h"

namespace net {
namespace {

using testsupport::TrustOnly;

TEST(WebRequestTlsTest, UntrustedCertificateIsRefused) {
    engine::LogCapture log;
    const auto tls = LoopbackCertificate::Make();
    testsupport::LocalServer<httplib::SSLServer> local(tls.certificate(), tls.privateKey());
    ASSERT_TRUE(local.server().is_valid());
    std::atomic<bool> served{false};
    local.server().Get("/hello", [&served](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("hello", "text/plain");
    });
    local.Start();

    WebRequest request = WebRequest::Get(local.Url("/hello", "https"));
    const WebResponse& response = request.SendBlocking(20.0);
    local.Stop();

    EXPECT_EQ(response.result, WebRequestResult::ConnectionError);
    EXPECT_EQ(response.error, "Unable to complete SSL connection: the server's certificate is refused: self-signed certificate");
    EXPECT_TRUE(response.downloadHandler.data.empty());
    EXPECT_FALSE(served);
}

// Each refused peer: the response says why, and a warning names the route (without its query,
// which may carry a key).
TEST(WebRequestTlsTest, RefusedPeersSayWhyAndNameTheRoute) {
    const auto served = LoopbackCertificate::Make();
    const auto other = LoopbackCertificate::Make();
    const auto expired = LoopbackCertificate::Make(std::chrono::hours(-2), std::chrono::hours(-1));
    const auto early = LoopbackCertificate::Make(std::chrono::hours(1), std::chrono::hours(2));
    struct Case {
        const char* what;
        const LoopbackCertificate* serves;  // null: a plain-HTTP server
        const LoopbackCertificate* trusted;
        const char* cause;
    };
    const Case cases[] = {
        {"another certificate", &served, &other, "the server's certificate is refused: self-signed certificate"},
        {"an expired certificate", &expired, &expired, "the server's certificate is refused: certificate has expired"},
        {"a certificate not yet valid", &early, &early, "the server's certificate is refused: certificate is not yet valid"},
        {"a plain-HTTP answer", nullptr, &served, "the server did not answer in TLS (a plain-HTTP server?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        const TrustOnly trust(c.trusted->pem());
        std::atomic<int> hits{0};
        const auto handler = [&hits](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("{}", "application/json");
        };
        std::string route;
        WebResponse response;
        if (c.serves) {
            testsupport::LocalServer<httplib::SSLServer> local(c.serves->certificate(), c.serves->privateKey());
            local.server().Post("/api/GetEnvironment", handler);
            local.Start();
            route = local.Url("/api/GetEnvironment", "https");
            response = WebRequest::Post(route + "?code=secret-key", {}).SendBlocking(20.0);
        } else {
            testsupport::LocalServer<> local;
            local.server().Post("/api/GetEnvironment", handler);
            local.Start();
            route = local.Url("/api/GetEnvironment", "https");
            response = WebRequest::Post(route + "?code=secret-key", {}).SendBlocking(20.0);
        }
        EXPECT_EQ(response.result, WebRequestResult::ConnectionError);
        EXPECT_EQ(response.responseCode, 0);
        EXPECT_EQ(response.error, std::string("Unable to complete SSL connection: ") + c.cause);
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[net] " + route + ": " + response.error)) << route;
        EXPECT_FALSE(log.Contains("secret-key"));
        EXPECT_EQ(hits.load(), 0);
    }
}

TEST(WebRequestTlsTest, HttpsDownloadRedirectedToHttpIsRefused) {
    engine::LogCapture log;
    const auto tls = LoopbackCertificate::Make();
    const TrustOnly trust(tls.pem());

    // The plain server counts every request that reaches it.
    testsupport::LocalServer<> plain;
    std::atomic<int> plainHits{0};
    plain.server().Get("/bundle", [&plainHits](const httplib::Request&, httplib::Response& res) {
        ++plainHits;
        res.set_content("plain", "application/octet-stream");
    });
    testsupport::LocalServer<httplib::SSLServer> secure(tls.certificate(), tls.privateKey());
    ASSERT_TRUE(secure.server().is_valid());
    secure.server().Get("/bundle", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secure", "application/octet-stream");
    });
    secure.server().Get("/to-https", [&secure](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(secure.Url("/bundle", "https"));
    });
    secure.server().Get("/to-http", [&plain](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(plain.Url("/bundle"));
    });
    plain.Start();
    secure.Start();

    const testsupport::TempFolder folder("tls-redirect");
    struct Case {
        std::string url;
        bool served;
    };
    const Case cases[] = {
        {secure.Url("/bundle", "https"), true},    // the certificate is trusted here
        {secure.Url("/to-https", "https"), true},  // https to https is followed
        {secure.Url("/to-http", "https"), false},  // https to http is refused
        {secure.Url("/to-http", "HTTPS"), false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto file = folder / ("bundle-" + std::to_string(index++));
        WebRequest request = WebRequest::Get(c.url);
        request.SetDownloadFile(file.string());
        const WebResponse& response = request.SendBlocking(20.0);
        if (c.served) {
            EXPECT_EQ(response.result, WebRequestResult::Success) << response.error;
            std::error_code error;
            EXPECT_EQ(std::filesystem::file_size(file, error), 6u);
        } else {
            EXPECT_EQ(response.result, WebRequestResult::ConnectionError);
            EXPECT_EQ(response.error, "Unsupported protocol");
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
    secure.Stop();
    plain.Stop();
    EXPECT_EQ(plainHits.load(), 0);
}

}  // namespace
}  // namespace net
