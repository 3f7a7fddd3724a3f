/*
 * Builds the start configuration of one app, stripping spaces from the app id and the instance
 * name as they are stored.
 */
#include "services/publisher/VQConfig.h"

#include <stdexcept>

namespace Com::Hollowmar::DataAcqu {

VQConfig::VQConfig(const std::optional<std::string>& id, std::string url) : serverUrl(std::move(url)) {
    if (!id) throw std::invalid_argument("appId");
    appId = WithoutSpaces(*id);
}

void VQConfig::EnableEncrypt(std::optional<std::string> publicKey, std::int32_t version, std::optional<std::string> sym,
                             std::optional<std::string> asym) {
    enableEncrypt = true;
    encryptPublicKey = std::move(publicKey);
    encryptVersion = version;
    symType = std::move(sym);
    asymType = std::move(asym);
}

void VQConfig::name(const std::optional<std::string>& value) {
    // Returns without touching sName, so a name set earlier survives an empty or missing one.
    if (!value || value->empty()) return;
    sName = WithoutSpaces(*value);
}

}  // namespace Com::Hollowmar::DataAcqu
