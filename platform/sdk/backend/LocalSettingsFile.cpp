/*
 * Keeps a small JSON file in the persistent data folder that names a local API server and may hold
 * a console access-code digest. Writing and reading both accept only a server that the endpoint
 * policy allows and that is plain HTTP to the local machine. Changes to the server go through
 * KeptMembers, so the digest survives them, and a file left with no members is removed. The two
 * readers return nothing outside development builds.
 */
#include "platform/sdk/backend/LocalSettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"
#include "platform/net/EndpointPolicy.h"

namespace playfab {
namespace {

using Json = nlohmann::json;

// The file's object; none without a file, or for one that is not a JSON object.
std::optional<Json> ReadObject() {
    // A missing file is normal and gives no warning, unlike one that cannot be parsed.
    std::ifstream in(LocalSettingsFile::Path());
    if (!in) return std::nullopt;
    try {
        Json json = Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        // Valid JSON of another kind, such as [1], falls through to the same warning as malformed
        // text.
        if (json.is_object()) return json;
    } catch (const std::exception&) {
    }
    engine::Debug::LogWarning("The local settings file is not readable; it is not used");
    return std::nullopt;
}

// Writes the object (0600), or removes the file when it is empty.
bool WriteObject(const Json& object) {
    if (object.empty()) return LocalSettingsFile::Remove();
    const std::string text = object.dump();
    const std::filesystem::path path = LocalSettingsFile::Path();
    // O_NOFOLLOW makes the open fail if the file itself is a symbolic link. The 0600 here counts
    // only when the file is created, hence the fchmod below. A partial write is reported as a
    // failure.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A file a developer made by hand is private too once written.
    const bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    if (!ok) engine::Debug::LogError("The local settings file cannot be written: " + path.string());
    return ok;
}

// The members of the file that outlive the server: the console's access-code digest.
Json KeptMembers() {
    // A file with server and digest yields just the digest; one with only a server yields an empty
    // object, which WriteObject turns into removal.
    Json kept = Json::object();
    const std::optional<Json> object = ReadObject();
    if (!object) return kept;
    if (const auto it = object->find(LocalSettingsFile::kConsoleAccessDigestMember); it != object->end())
        kept[LocalSettingsFile::kConsoleAccessDigestMember] = *it;
    return kept;
}

}  // namespace

std::filesystem::path LocalSettingsFile::Path() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / kFileName;
}

// The closing slash matters, since kLocalExecuteFunction has no leading one: port 7071 gives a
// base ending in :7071/api/, to which LocalDirect/ExecuteFunction is appended.
std::string LocalSettingsFile::ApiServerFor(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/api/"; }

bool LocalSettingsFile::Write(std::string_view localApiServer) {
    std::string reason;
    if (!net::EndpointPolicy::IsAllowed(localApiServer, &reason) || !net::EndpointPolicy::IsLoopbackHttp(localApiServer)) {
        engine::Debug::LogError("The local settings file is not written: " +
                                (reason.empty() ? std::string("the local API server must be plain HTTP to the local machine") : reason));
        return false;
    }
    // Must be read before WriteObject, which truncates the file when opening it.
    Json object = KeptMembers();
    object[kApiServerMember] = std::string(localApiServer);
    return WriteObject(object);
}

bool LocalSettingsFile::RemoveApiServer() {
    std::error_code ec;
    if (!std::filesystem::exists(Path(), ec)) return true;
    return WriteObject(KeptMembers());
}

bool LocalSettingsFile::Remove() {
    std::error_code ec;
    std::filesystem::remove(Path(), ec);
    // Success means the file is gone afterwards, so removing one that never existed also succeeds.
    return !std::filesystem::exists(Path(), ec);
}

std::optional<std::string> LocalSettingsFile::Read() {
    if (!net::EndpointPolicy::developmentBuild()) return std::nullopt;
    const std::optional<Json> object = ReadObject();
    if (!object) return std::nullopt;
    const auto it = object->find(kApiServerMember);
    if (it == object->end()) return std::nullopt;
    if (!it->is_string()) {
        engine::Debug::LogWarning("The local settings file is not readable; it is not used");
        return std::nullopt;
    }
    const std::string server = it->get<std::string>();
    std::string reason;
    // Checked again on reading, because the file can be edited by hand after Write accepted it.
    if (!net::EndpointPolicy::IsLoopbackHttp(server) || !net::EndpointPolicy::IsAllowed(server, &reason)) {
        engine::Debug::LogWarning("The local settings file is not used: " +
                                  (reason.empty() ? std::string("its server is not plain HTTP to the local machine") : reason));
        return std::nullopt;
    }
    return server;
}

std::optional<std::string> LocalSettingsFile::ConsoleAccessDigest() {
    if (!net::EndpointPolicy::developmentBuild()) return std::nullopt;
    const std::optional<Json> object = ReadObject();
    if (!object) return std::nullopt;
    const auto it = object->find(kConsoleAccessDigestMember);
    if (it == object->end()) return std::nullopt;
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    // Lower-casing comes first because isHex knows only a to f, so upper-case digits are accepted
    // and returned in lower case. A member that is not a string becomes empty and fails the length
    // test.
    const std::string digest = it->is_string() ? engine::ToLowerAscii(it->get<std::string>()) : std::string();
    if (digest.size() != 64 || !std::all_of(digest.begin(), digest.end(), isHex)) {
        engine::Debug::LogWarning(std::string("The local settings file's ") + kConsoleAccessDigestMember +
                                  " is not a SHA-256 digest (64 hexadecimal digits); it is not used");
        return std::nullopt;
    }
    return digest;
}

}  // namespace playfab
