#include "services/telemetry/ClientInfo.h"

#include "platform/core/SystemInfo.h"
#include "platform/text/Regex.h"

namespace EngineApplicationInsights {

std::string ClientInfo::FirstMatch(std::string_view pattern, const std::string& text) {
    // The matcher walks a match one call per character: a text past the bound is not searched.
    if (text.size() > kMaxMatchedLength) return text;
    const textlib::Regex regex(pattern, textlib::RegexOptions::IgnoreCase);
    const textlib::RegexMatch match = regex.Match(text);
    return match.success ? match.value : text;
}

std::string ClientInfo::GetDeviceManufacturer() { return FirstMatch(kManufacturerPattern, engine::SystemInfo::deviceModel()); }
std::string ClientInfo::GetDeviceVersion() { return FirstMatch(kDeviceVersionPattern, engine::SystemInfo::deviceModel()); }
std::string ClientInfo::GetOSVersion() { return FirstMatch(kOSVersionPattern, engine::SystemInfo::operatingSystem()); }

}  // namespace EngineApplicationInsights
