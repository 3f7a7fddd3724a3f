#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestDriver.h"
#include "support/LocalServer.h"
#include "support/TempFolder.h"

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
    testsupport::LocalServer<httplib::SSLServer> local(cert.get(), key.get());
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
    testsupport::LocalServer<> plain;
    std::atomic<int> plainHits{0};
    plain.server().Get("/bundle", [&plainHits](const httplib::Request&, httplib::Response& res) {
        ++plainHits;
        res.set_content("plain", "application/octet-stream");
    });
    testsupport::LocalServer<httplib::SSLServer> secure(cert.get(), key.get());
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
