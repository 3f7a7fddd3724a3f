#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestDriver.h"

namespace net {
namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};

// A self-signed certificate for 127.0.0.1 that no trust store knows.
std::unique_ptr<X509, CertDeleter> SelfSigned(EVP_PKEY* key) {
    std::unique_ptr<X509, CertDeleter> cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1")) {
        X509_add_ext(cert.get(), san, -1);
        X509_EXTENSION_free(san);
    }
    X509_sign(cert.get(), key, EVP_sha256());
    return cert;
}

TEST(WebRequestTlsTest, UntrustedCertificateIsRefused) {
    engine::LogCapture log;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    ASSERT_TRUE(key);
    auto cert = SelfSigned(key.get());
    httplib::SSLServer server(cert.get(), key.get());
    ASSERT_TRUE(server.is_valid());
    bool served = false;
    server.Get("/hello", [&served](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("hello", "text/plain");
    });
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    WebRequest request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/hello");
    const WebResponse& response = request.SendBlocking(20.0);
    server.stop();
    thread.join();

    EXPECT_EQ(response.result, WebRequestResult::ConnectionError);
    EXPECT_EQ(response.error, "Unable to complete SSL connection");
    EXPECT_TRUE(response.downloadHandler.data.empty());
    EXPECT_FALSE(served);
}

std::string Pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

// Trusts `pem` alone while alive.
class TrustOnly {
public:
    explicit TrustOnly(std::string pem) : saved_(WebRequestDriver::Instance().settings()) {
        WebRequestDriver::Settings settings = saved_;
        settings.trustedCertificatesPem = std::move(pem);
        WebRequestDriver::Instance().SetSettings(settings);
    }
    ~TrustOnly() { WebRequestDriver::Instance().SetSettings(saved_); }

private:
    WebRequestDriver::Settings saved_;
};

TEST(WebRequestTlsTest, HttpsDownloadRedirectedToHttpIsRefused) {
    engine::LogCapture log;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    ASSERT_TRUE(key);
    auto cert = SelfSigned(key.get());
    const TrustOnly trust(Pem(cert.get()));

    // The plain server counts every request that reaches it.
    httplib::Server plain;
    std::atomic<int> plainHits{0};
    plain.Get("/bundle", [&plainHits](const httplib::Request&, httplib::Response& res) {
        ++plainHits;
        res.set_content("plain", "application/octet-stream");
    });
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    ASSERT_GT(plainPort, 0);
    std::thread plainThread([&plain] { plain.listen_after_bind(); });

    httplib::SSLServer secure(cert.get(), key.get());
    ASSERT_TRUE(secure.is_valid());
    const int securePort = secure.bind_to_any_port("127.0.0.1");
    ASSERT_GT(securePort, 0);
    const std::string secureBase = "https://127.0.0.1:" + std::to_string(securePort);
    secure.Get("/bundle", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "application/octet-stream"); });
    secure.Get("/to-https", [&secureBase](const httplib::Request&, httplib::Response& res) { res.set_redirect(secureBase + "/bundle"); });
    secure.Get("/to-http", [plainPort](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("http://127.0.0.1:" + std::to_string(plainPort) + "/bundle");
    });
    std::thread secureThread([&secure] { secure.listen_after_bind(); });
    while (!secure.is_running() || !plain.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const auto folder = std::filesystem::temp_directory_path() / ("tls-redirect-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        std::string url;
        bool served;
    };
    const Case cases[] = {
        {secureBase + "/bundle", true},     // the certificate is trusted here
        {secureBase + "/to-https", true},   // https to https is followed
        {secureBase + "/to-http", false},   // https to http is refused
        {"HTTPS" + secureBase.substr(5) + "/to-http", false},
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
    secure.stop();
    plain.stop();
    secureThread.join();
    plainThread.join();
    std::filesystem::remove_all(folder);
    EXPECT_EQ(plainHits.load(), 0);
}

}  // namespace
}  // namespace net
