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
//
// A developer may add "LoginConsoleAccessCodeSha256": the SHA-256 digest (64 hexadecimal
// digits) of the login developer console's access code, never the code itself. Writing or
// taking out the server keeps it.
class LocalSettingsFile {
public:
    static constexpr const char* kFileName = "playfab.local.settings.json";
    static constexpr const char* kApiServerMember = "LocalApiServer";
    static constexpr const char* kConsoleAccessDigestMember = "LoginConsoleAccessCodeSha256";

    [[nodiscard]] static std::filesystem::path Path();
    // "http://127.0.0.1:<port>/api/".
    [[nodiscard]] static std::string ApiServerFor(int port);
    // Writes the server into the file (0600); false, logged, for an address the endpoint rule
    // refuses.
    static bool Write(std::string_view localApiServer);
    // Takes the server out of the file; the file goes when nothing else is in it. True when no
    // server is left.
    static bool RemoveApiServer();
    // Removes the file; true when none is left.
    static bool Remove();
    // The address in the file; none without a file or a server, in a release build, or for a
    // file that is unreadable or names an address the endpoint rule refuses (logged).
    [[nodiscard]] static std::optional<std::string> Read();
    // The console's access-code digest in the file, lower case; none without one, in a release
    // build, or for a value that is not such a digest (logged, the value not shown).
    [[nodiscard]] static std::optional<std::string> ConsoleAccessDigest();
};

}  // namespace playfab
