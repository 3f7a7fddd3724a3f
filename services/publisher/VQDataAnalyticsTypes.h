#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Com::Hollowmar::DataAcqu {

class VQConfig;

enum class TDSSLPinningMode : std::int32_t { NONE = 0, PUBLIC_KEY = 1, CERTIFICATE = 2 };

// Removes every space of a text.
[[nodiscard]] std::string WithoutSpaces(std::string_view text);

// The enumerations and the per-app start record of the publisher facade (VQDataAnalytics
// derives from this, so they read VQDataAnalytics::Token and so on).
struct VQDataAnalyticsTypes {
    enum class TAMode : std::int32_t { NORMAL = 0, DEBUG = 1, DEBUG_ONLY = 2 };
    enum class TATimeZone : std::int32_t {
        Local = 0, UTC = 1, Asia_Shanghai = 2, Asia_Tokyo = 3, America_Los_Angeles = 4, America_New_York = 5, Other = 100,
    };
    enum class NetworkType : std::int32_t { DEFAULT = 1, WIFI = 2, ALL = 3 };

    [[nodiscard]] static const char* ModeName(TAMode mode) noexcept;

    // One app to start; a plain value. Made without the constructor every field is zero,
    // false or none (validatesDomainName included).
    struct Token {
        Token() = default;
        // Throws std::invalid_argument for a missing app id.
        Token(const std::optional<std::string>& appId, std::string serverUrl, TAMode mode, TATimeZone timeZone,
              std::optional<std::string> timeZoneId, const std::optional<std::string>& instanceName);

        std::optional<std::string> appid;
        std::optional<std::string> serverUrl;
        TAMode mode = TAMode::NORMAL;
        TATimeZone timeZone = TATimeZone::Local;
        std::optional<std::string> timeZoneId;
        bool enableEncrypt = false;
        std::int32_t encryptVersion = 0;
        std::optional<std::string> encryptPublicKey;
        TDSSLPinningMode pinningMode = TDSSLPinningMode::NONE;
        bool allowInvalidCertificates = false;
        bool validatesDomainName = false;
        std::optional<std::string> instanceName;

        [[nodiscard]] const std::optional<std::string>& GetInstanceName() const noexcept { return instanceName; }
        [[nodiscard]] std::optional<std::string> getTimeZoneId() const;
        // Throws std::invalid_argument for a token without an app id.
        [[nodiscard]] VQConfig ToTDConfig() const;
    };
};

}  // namespace Com::Hollowmar::DataAcqu
