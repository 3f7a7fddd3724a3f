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
#include "support/LocalServer.h"
#include "support/TempFolder.h"
#include "support/TlsCertificate.h"

namespace net {
namespace {

using testsupport::TrustOnly;

TEST(WebRequestTlsTest, UntrustedCertificateIsRefused) {
    engine::LogCapture log;
    const auto tls = testsupport::TlsCertificate::ForLoopback();
    ASSERT_TRUE(tls.key);
    testsupport::LocalServer<httplib::SSLServer> local(tls.cert.get(), tls.key.get());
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
    EXPECT_EQ(response.error, "Unable to complete SSL connection");
    EXPECT_TRUE(response.downloadHandler.data.empty());
    EXPECT_FALSE(served);
}

TEST(WebRequestTlsTest, HttpsDownloadRedirectedToHttpIsRefused) {
    engine::LogCapture log;
    const auto tls = testsupport::TlsCertificate::ForLoopback();
    ASSERT_TRUE(tls.key);
    const TrustOnly trust(tls.Pem());

    // The plain server counts every request that reaches it.
    testsupport::LocalServer<> plain;
    std::atomic<int> plainHits{0};
    plain.server().Get("/bundle", [&plainHits](const httplib::Request&, httplib::Response& res) {
        ++plainHits;
        res.set_content("plain", "application/octet-stream");
    });
    testsupport::LocalServer<httplib::SSLServer> secure(tls.cert.get(), tls.key.get());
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
