/*
 * Swaps the shared WebRequestDriver's trusted certificates for one PEM text and undoes that on
 * destruction.
 */
#pragma once

#include <string>
#include <utility>

#include "platform/net/WebRequestDriver.h"

namespace testsupport {

// Trusts `pem` alone for web requests while alive.
class TrustOnly {
public:
    explicit TrustOnly(std::string pem) : saved_(net::WebRequestDriver::Instance().settings()) {
        net::WebRequestDriver::Settings settings = saved_;
        settings.trustedCertificatesPem = std::move(pem);
        net::WebRequestDriver::Instance().SetSettings(settings);
    }
    // Restores the whole saved settings, so other changes made meanwhile are dropped too, and
    // nested objects must end in reverse order.
    ~TrustOnly() { net::WebRequestDriver::Instance().SetSettings(saved_); }
    TrustOnly(const TrustOnly&) = delete;
    TrustOnly& operator=(const TrustOnly&) = delete;

private:
    net::WebRequestDriver::Settings saved_;
};

}  // namespace testsupport
