/*
 * Generates a short-lived TLS identity in memory and lets web requests accept it. ForLoopback
 * makes the key and certificate, Pem turns the certificate into text, and TrustOnly places such
 * text in the shared WebRequestDriver settings until its scope ends. The deleters let unique_ptr
 * release the OpenSSL objects with their own free functions.
 */
#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>

#include "platform/net/WebRequestDriver.h"

namespace testsupport {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};

// A fresh P-256 key and a self-signed certificate for 127.0.0.1 that no trust store knows.
struct TlsCertificate {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key;
    std::unique_ptr<X509, CertDeleter> cert;

    static TlsCertificate ForLoopback() {
        TlsCertificate out;
        out.key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
        // Without a key both members stay null, so a caller can tell failure by testing key.
        if (!out.key) return out;
        out.cert.reset(X509_new());
        X509* cert = out.cert.get();
        // X.509 counts versions from zero: 2 means v3, the version that allows extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, out.key.get());
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equal to subject makes the certificate self-issued. The name is copied, so its
        // entry must be added first.
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        // Clients match an IP address against the IP entries here rather than DNS names.
        // X509_add_ext stores a copy, so the extension is still freed below.
        if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1")) {
            X509_add_ext(cert, san, -1);
            X509_EXTENSION_free(san);
        }
        // Signing comes last because the signature covers the fields and extensions set above.
        X509_sign(cert, out.key.get(), EVP_sha256());
        return out;
    }

    [[nodiscard]] std::string Pem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert.get());
        char* data = nullptr;
        // data points into the BIO's own buffer, so the string must copy it before BIO_free.
        const long size = BIO_get_mem_data(bio, &data);
        std::string pem(data, static_cast<std::size_t>(size));
        BIO_free(bio);
        return pem;
    }
};

// Trusts `pem` alone for web requests while alive.
class TrustOnly {
public:
    explicit TrustOnly(std::string pem) : saved_(net::WebRequestDriver::Instance().settings()) {
        net::WebRequestDriver::Settings settings = saved_;
        settings.trustedCertificatesPem = std::move(pem);
        net::WebRequestDriver::Instance().SetSettings(settings);
    }
    ~TrustOnly() { net::WebRequestDriver::Instance().SetSettings(saved_); }
    TrustOnly(const TrustOnly&) = delete;
    TrustOnly& operator=(const TrustOnly&) = delete;

private:
    net::WebRequestDriver::Settings saved_;
};

}  // namespace testsupport
