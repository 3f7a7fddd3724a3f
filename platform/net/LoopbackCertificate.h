#pragma once

#include <openssl/types.h>

#include <chrono>
#include <memory>
#include <string>

namespace net {

// A private key and a self-signed certificate for this machine's loopback names (127.0.0.1 and
// localhost), made in memory for one run: a local TLS server serves it and its clients trust
// exactly it (WebRequestDriver::Settings::trustedCertificatesPem). The key never leaves memory.
// Copies share the same key and certificate.
class LoopbackCertificate {
public:
    // A fresh P-256 key and a certificate with a random serial, valid from `validFrom` to
    // `validUntil` after now (negative: before now). Throws std::runtime_error when OpenSSL
    // cannot make it.
    static LoopbackCertificate Make(std::chrono::seconds validFrom = std::chrono::minutes(-1),
                                    std::chrono::seconds validUntil = std::chrono::hours(24));

    // The certificate alone, in PEM.
    [[nodiscard]] const std::string& pem() const noexcept { return pem_; }
    [[nodiscard]] X509* certificate() const noexcept { return certificate_.get(); }
    [[nodiscard]] EVP_PKEY* privateKey() const noexcept { return key_.get(); }

private:
    LoopbackCertificate() = default;

    std::shared_ptr<EVP_PKEY> key_;
    std::shared_ptr<X509> certificate_;
    std::string pem_;
};

}  // namespace net
