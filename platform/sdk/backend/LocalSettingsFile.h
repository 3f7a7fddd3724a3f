#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace playfab {

// "playfab.local.settings.json": {"LocalApiServer": "http://127.0.0.1:<port>/api/"}, the local
// server that stands in for the function host during development. It lives in the private data
// folder (never the working folder, where anything could plant one), is read in development
// builds only, and names plain HTTP to the loopback address only. The local server listens on
// an ephemeral port, so the file names that port.
class LocalSettingsFile {
public:
    static constexpr const char* kFileName = "playfab.local.settings.json";

    [[nodiscard]] static std::filesystem::path Path();
    // "http://127.0.0.1:<port>/api/".
    [[nodiscard]] static std::string ApiServerFor(int port);
    // Writes the file (0600); false, logged, for an address the endpoint rule refuses.
    static bool Write(std::string_view localApiServer);
    // Removes the file; true when none is left.
    static bool Remove();
    // The address in the file; none without a file, in a release build, or for a file that is
    // unreadable or names an address the endpoint rule refuses (logged).
    [[nodiscard]] static std::optional<std::string> Read();
};

}  // namespace playfab
