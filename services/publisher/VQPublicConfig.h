#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Com::Hollowmar::DataAcqu {

// The optional public configuration, the built-in text resource "ta_public_config": a
// "resources" root whose attributed children named "TDDisPresetProperties" (child elements
// holding preset names) and "DisableCSharpException" (true or false) are read.
class VQPublicConfig {
public:
    VQPublicConfig() = delete;

    static constexpr std::string_view kResourceName = "ta_public_config";
    static constexpr std::string_view LIB_VERSION = "3.0.6";

    static inline bool DisableCSharpException = false;
    static inline std::vector<std::string> DisPresetProperties;

    // Reads the resource when there is one (every start; the names are appended each time).
    // Throws textlib::XmlException for a document that is not well-formed and
    // std::runtime_error without a "resources" root or for a flag that is not a bool.
    static void GetPublicConfig();
};

}  // namespace Com::Hollowmar::DataAcqu
