#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/publisher/VQDataAnalyticsTypes.h"

namespace Com::Hollowmar::DataAcqu {

// The start configuration of one app. Only the app id, the server address and the name reach
// the Java SDK; the encryption and certificate options are carried, not sent.
class VQConfig {
public:
    // Throws std::invalid_argument for a missing app id; spaces are removed from it.
    VQConfig(const std::optional<std::string>& appId, std::string serverUrl);

    void EnableEncrypt(std::optional<std::string> publicKey, std::int32_t version, std::optional<std::string> symType,
                       std::optional<std::string> asymType);

    // The instance name; setting it removes every space, and ignores an empty or missing value.
    [[nodiscard]] const std::optional<std::string>& name() const noexcept { return sName; }
    void name(const std::optional<std::string>& value);

    std::string appId;
    std::string serverUrl;
    bool enableEncrypt = false;
    std::int32_t encryptVersion = 0;
    std::optional<std::string> encryptPublicKey;
    std::optional<std::string> symType;
    std::optional<std::string> asymType;
    TDSSLPinningMode pinningMode = TDSSLPinningMode::NONE;
    bool allowInvalidCertificates = false;
    bool validatesDomainName = true;
    std::optional<std::string> sName;
};

}  // namespace Com::Hollowmar::DataAcqu
