#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace EngineApplicationInsights {

// Parts of the engine's device texts: the first case-insensitive match of a pattern, or the
// whole text when nothing matches or the text is longer than kMaxMatchedLength.
class ClientInfo {
public:
    ClientInfo() = delete;

    // "[A-z]+" of the device model (A-z spans the six characters between Z and a too).
    [[nodiscard]] static std::string GetDeviceManufacturer();
    // "[0-9\.,]+" of the device model.
    [[nodiscard]] static std::string GetDeviceVersion();
    // "[0-9]+\.[0-9]+(\.[0-9]+)?(\.[0-9]+)?" of the operating-system text.
    [[nodiscard]] static std::string GetOSVersion();

    // Device texts are short; a longer one is given back whole, unsearched.
    static constexpr std::size_t kMaxMatchedLength = 256;
    // The helpers over a given text.
    [[nodiscard]] static std::string FirstMatch(std::string_view pattern, const std::string& text);
    static constexpr std::string_view kManufacturerPattern = "[A-z]+";
    static constexpr std::string_view kDeviceVersionPattern = "[0-9\\.,]+";
    static constexpr std::string_view kOSVersionPattern = "[0-9]+\\.[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?";
};

}  // namespace EngineApplicationInsights
