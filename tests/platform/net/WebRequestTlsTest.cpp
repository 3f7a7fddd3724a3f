#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/net/WebRequest.h"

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

}  // namespace
}  // namespace net
