#include "services/telemetry/ClientInfo.h"

#include "platform/core/SystemInfo.h"
#include "platform/text/Regex.h"

namespace EngineApplicationInsights {

std::string ClientInfo::FirstMatch(std::string_view pattern, const std::string& text) {
    const textlib::Regex regex(pattern, textlib::RegexOptions::IgnoreCase);
    const textlib::RegexMatch match = regex.Match(text);
    return match.success ? match.value : text;
}

std::string ClientInfo::GetDeviceManufacturer() { return FirstMatch(kManufacturerPattern, engine::SystemInfo::deviceModel()); }
std::string ClientInfo::GetDeviceVersion() { return FirstMatch(kDeviceVersionPattern, engine::SystemInfo::deviceModel()); }
std::string ClientInfo::GetOSVersion() { return FirstMatch(kOSVersionPattern, engine::SystemInfo::operatingSystem()); }

}  // namespace EngineApplicationInsights
