/*
 * Builds the per-app start tokens and turns them into the forms the SDK takes: mode names, time
 * zone ids and a VQConfig. The Token constructor strips spaces from the app id and instance name,
 * and ToTDConfig passes both on as stored, so values assigned directly to a default-made token
 * skip that cleaning.
 */
#include "services/publisher/VQDataAnalyticsTypes.h"

#include <stdexcept>

#include "services/publisher/VQConfig.h"

namespace Com::Hollowmar::DataAcqu {

std::string WithoutSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Only the space character goes; tabs and line breaks stay. Comparing bytes is enough for
    // UTF-8, where no multi-byte character contains a space byte.
    for (const char c : text)
        if (c != ' ') out += c;
    return out;
}

const char* VQDataAnalyticsTypes::ModeName(TAMode mode) noexcept {
    switch (mode) {
        case TAMode::NORMAL: return "NORMAL";
        case TAMode::DEBUG: return "DEBUG";
        case TAMode::DEBUG_ONLY: return "DEBUG_ONLY";
    }
    return "NORMAL";
}

VQDataAnalyticsTypes::Token::Token(const std::optional<std::string>& appId, std::string url, TAMode tokenMode,
                                   TATimeZone zone, std::optional<std::string> zoneId, const std::optional<std::string>& name)
    : serverUrl(std::move(url)), mode(tokenMode), timeZone(zone), timeZoneId(std::move(zoneId)), validatesDomainName(true) {
    // Only an absent id is refused. An empty one passes, and one made of spaces becomes empty on
    // the next line.
    if (!appId) throw std::invalid_argument("appId");
    appid = WithoutSpaces(*appId);
    instanceName = name && !name->empty() ? std::optional<std::string>(WithoutSpaces(*name)) : name;
}

std::optional<std::string> VQDataAnalyticsTypes::Token::getTimeZoneId() const {
    switch (timeZone) {
        case TATimeZone::Local: return std::nullopt;
        case TATimeZone::UTC: return "UTC";
        case TATimeZone::Asia_Shanghai: return "Asia/Shanghai";
        case TATimeZone::Asia_Tokyo: return "Asia/Tokyo";
        case TATimeZone::America_Los_Angeles: return "America/Los_Angeles";
        case TATimeZone::America_New_York: return "America/New_York";
        case TATimeZone::Other: return timeZoneId;
    }
    return std::nullopt;
}

// The mode and time zone are not copied into the config, so code that needs them must read the
// token.
VQConfig VQDataAnalyticsTypes::Token::ToTDConfig() const {
    VQConfig config(appid, serverUrl.value_or(std::string()));
    config.pinningMode = pinningMode;
    config.allowInvalidCertificates = allowInvalidCertificates;
    config.validatesDomainName = validatesDomainName;
    config.name(instanceName);
    if (enableEncrypt) config.EnableEncrypt(encryptPublicKey, encryptVersion, std::string(), std::string());
    return config;
}

}  // namespace Com::Hollowmar::DataAcqu
