#include "platform/net/LoopbackCertificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace net {
namespace {

constexpr const char* kHostName = "127.0.0.1";
constexpr const char* kAlternativeNames = "IP:127.0.0.1,DNS:localhost";

[[noreturn]] void Fail(const char* step) {
    throw std::runtime_error(std::string("cannot make the loopback certificate: ") + step);
}

void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    const bool added = extension && X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    if (!added) Fail("extension");
}

// A random positive 128-bit serial, so no two certificates of the same name look alike.
void SetRandomSerial(X509* certificate) {
    BIGNUM* serial = BN_new();
    const bool set = serial && BN_rand(serial, 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
                     BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(serial);
    if (!set) Fail("serial");
}

std::string PemOf(X509* certificate) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio || PEM_write_bio_X509(bio, certificate) != 1) {
        BIO_free(bio);
        Fail("PEM");
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

}  // namespace

LoopbackCertificate LoopbackCertificate::Make(std::chrono::seconds validFrom, std::chrono::seconds validUntil) {
    LoopbackCertificate out;
    out.key_.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free);
    if (!out.key_) Fail("key");
    out.certificate_.reset(X509_new(), X509_free);
    X509* certificate = out.certificate_.get();
    if (!certificate || X509_set_version(certificate, X509_VERSION_3) != 1) Fail("certificate");
    SetRandomSerial(certificate);
    if (!X509_gmtime_adj(X509_getm_notBefore(certificate), static_cast<long>(validFrom.count())) ||
        !X509_gmtime_adj(X509_getm_notAfter(certificate), static_cast<long>(validUntil.count())))
        Fail("validity");
    X509_NAME* name = X509_get_subject_name(certificate);
    if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(kHostName), -1, -1, 0) != 1 ||
        X509_set_issuer_name(certificate, name) != 1 || X509_set_pubkey(certificate, out.key_.get()) != 1)
        Fail("name");
    AddExtension(certificate, NID_subject_alt_name, kAlternativeNames);
    AddExtension(certificate, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate, NID_ext_key_usage, "serverAuth");
    if (X509_sign(certificate, out.key_.get(), EVP_sha256()) <= 0) Fail("signature");
    out.pem_ = PemOf(certificate);
    return out;
}

}  // namespace net
