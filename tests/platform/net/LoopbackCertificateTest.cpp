#include "platform/net/LoopbackCertificate.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <ctime>
#include <string>

namespace net {
namespace {

using namespace std::chrono_literals;

// Seconds from now to an ASN.1 time (negative: in the past).
long SecondsFromNow(const ASN1_TIME* time) {
    int days = 0, seconds = 0;
    EXPECT_EQ(ASN1_TIME_diff(&days, &seconds, nullptr, time), 1);
    return days * 86400L + seconds;
}

TEST(LoopbackCertificateTest, NamesTheLoopbackAndNothingElse) {
    const LoopbackCertificate tls = LoopbackCertificate::Make();
    X509* certificate = tls.certificate();
    ASSERT_NE(certificate, nullptr);
    EXPECT_EQ(X509_check_ip_asc(certificate, "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_host(certificate, "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_ip_asc(certificate, "10.0.0.1", 0), 0);
    EXPECT_EQ(X509_check_host(certificate, "example.com", 0, 0, nullptr), 0);
    // Self-signed by its own key, for serving only.
    EXPECT_EQ(X509_check_private_key(certificate, tls.privateKey()), 1);
    EXPECT_EQ(X509_verify(certificate, tls.privateKey()), 1);
    EXPECT_EQ(X509_check_ca(certificate), 0);
    EXPECT_EQ(X509_check_purpose(certificate, X509_PURPOSE_SSL_SERVER, 0), 1);
}

TEST(LoopbackCertificateTest, IsValidForTheWindowAsked) {
    const LoopbackCertificate standard = LoopbackCertificate::Make();
    EXPECT_NEAR(SecondsFromNow(X509_get0_notBefore(standard.certificate())), -60, 5);
    EXPECT_NEAR(SecondsFromNow(X509_get0_notAfter(standard.certificate())), 86400, 5);

    const LoopbackCertificate expired = LoopbackCertificate::Make(-2h, -1h);
    EXPECT_NEAR(SecondsFromNow(X509_get0_notBefore(expired.certificate())), -7200, 5);
    EXPECT_NEAR(SecondsFromNow(X509_get0_notAfter(expired.certificate())), -3600, 5);
}

TEST(LoopbackCertificateTest, EveryCertificateIsFreshAndItsPemIsItself) {
    const LoopbackCertificate first = LoopbackCertificate::Make();
    const LoopbackCertificate second = LoopbackCertificate::Make();
    EXPECT_NE(first.pem(), second.pem());
    EXPECT_NE(EVP_PKEY_eq(first.privateKey(), second.privateKey()), 1);
    EXPECT_NE(ASN1_INTEGER_cmp(X509_get0_serialNumber(first.certificate()), X509_get0_serialNumber(second.certificate())), 0);

    // The PEM holds the certificate alone: no private key travels with it.
    EXPECT_EQ(first.pem().find("PRIVATE KEY"), std::string::npos);
    BIO* bio = BIO_new_mem_buf(first.pem().data(), static_cast<int>(first.pem().size()));
    X509* read = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(X509_cmp(read, first.certificate()), 0);
    X509_free(read);

    // A copy shares the key and the certificate.
    const LoopbackCertificate copy = first;
    EXPECT_EQ(copy.certificate(), first.certificate());
    EXPECT_EQ(copy.privateKey(), first.privateKey());
}

}  // namespace
}  // namespace net
