#include "platform/sdk/backend/LocalSettingsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/net/EndpointPolicy.h"

namespace playfab {

std::filesystem::path LocalSettingsFile::Path() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / kFileName;
}

std::string LocalSettingsFile::ApiServerFor(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/api/"; }

bool LocalSettingsFile::Write(std::string_view localApiServer) {
    std::string reason;
    if (!net::EndpointPolicy::IsAllowed(localApiServer, &reason) || !net::EndpointPolicy::IsLoopbackHttp(localApiServer)) {
        engine::Debug::LogError("The local settings file is not written: " +
                                (reason.empty() ? std::string("the local API server must be plain HTTP to the local machine") : reason));
        return false;
    }
    const std::string text = nlohmann::json{{"LocalApiServer", std::string(localApiServer)}}.dump();
    const std::filesystem::path path = Path();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    if (!ok) engine::Debug::LogError("The local settings file cannot be written: " + path.string());
    return ok;
}

bool LocalSettingsFile::Remove() {
    std::error_code ec;
    std::filesystem::remove(Path(), ec);
    return !std::filesystem::exists(Path(), ec);
}

std::optional<std::string> LocalSettingsFile::Read() {
    if (!net::EndpointPolicy::developmentBuild()) return std::nullopt;
    std::ifstream in(Path());
    if (!in) return std::nullopt;
    std::string server;
    try {
        const auto json = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        server = json.at("LocalApiServer").get<std::string>();
    } catch (const std::exception&) {
        engine::Debug::LogWarning("The local settings file is not readable; it is not used");
        return std::nullopt;
    }
    std::string reason;
    if (!net::EndpointPolicy::IsLoopbackHttp(server) || !net::EndpointPolicy::IsAllowed(server, &reason)) {
        engine::Debug::LogWarning("The local settings file is not used: " +
                                  (reason.empty() ? std::string("its server is not plain HTTP to the local machine") : reason));
        return std::nullopt;
    }
    return server;
}

}  // namespace playfab
