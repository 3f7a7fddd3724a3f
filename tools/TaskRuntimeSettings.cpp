/*
 * Gathers the scheduler's titles, keys, notice addresses and token from a private JSON file or,
 * failing that, from environment variables. `Load` tries the file in the persistent data folder
 * first, and `FromFile` checks its owner and mode before reading any content. The two sources are
 * not merged: once a file is accepted, a member it lacks stays empty even if the matching variable
 * is set. Missing values are no error here, so users of the settings must test for empty strings.
 */
#include "tools/TaskRuntimeSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"

namespace {

// An unset variable gives an empty string, the same as one set to nothing; a `std::string` must
// not be built from the null that `getenv` returns.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A member of another type counts as missing, so a TitleId written as the number 123 gives an
// empty string.
std::string Member(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

TaskRuntimeSettings::Title TitleOf(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_object()) return {};
    return {Member(*it, "TitleId"), Member(*it, "DeveloperSecretKey")};
}

}  // namespace

std::optional<TaskRuntimeSettings> TaskRuntimeSettings::FromFile(const std::filesystem::path& path) {
    struct stat info {};
    // A file that cannot be found is passed over without a log entry, since the environment may
    // hold the settings instead.
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // The mask 077 covers the permissions of group and others: 0600 leaves 0 and passes, while
    // 0640 leaves 040 and is refused.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        engine::Debug::LogError("The scheduler settings file " + path.string() + " must be private to its user (0600); it is not used");
        return std::nullopt;
    }
    try {
        std::ifstream in(path);
        const auto json = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        // Thrown to reach the handler below, so valid JSON that is not an object is treated like a
        // parse error.
        if (!json.is_object()) throw std::runtime_error("not an object");
        TaskRuntimeSettings settings;
        settings.internalTitle = TitleOf(json, "internal");
        settings.externalTitle = TitleOf(json, "external");
        settings.webhookUrl = Member(json, "webhookUrl");
        settings.notifyUrl = Member(json, "notifyUrl");
        settings.notifyToken = Member(json, "notifyToken");
        return settings;
    } catch (const std::exception&) {
        // The exception's text is left out of the log because the JSON library's parse errors can
        // quote the input, which here holds secrets.
        engine::Debug::LogError("The scheduler settings file " + path.string() + " is not readable");
        return std::nullopt;
    }
}

TaskRuntimeSettings TaskRuntimeSettings::FromEnvironment() {
    TaskRuntimeSettings settings;
    settings.internalTitle = {Environment("BG_TASK_INTERNAL_TITLE_ID"), Environment("BG_TASK_INTERNAL_SECRET_KEY")};
    settings.externalTitle = {Environment("BG_TASK_EXTERNAL_TITLE_ID"), Environment("BG_TASK_EXTERNAL_SECRET_KEY")};
    settings.webhookUrl = Environment("BG_TASK_WEBHOOK_URL");
    settings.notifyUrl = Environment("BG_TASK_NOTIFY_URL");
    settings.notifyToken = Environment("BG_TASK_NOTIFY_TOKEN");
    return settings;
}

TaskRuntimeSettings TaskRuntimeSettings::Load() {
    const std::filesystem::path file = std::filesystem::path(engine::Application::persistentDataPath()) / kFileName;
    if (auto settings = FromFile(file)) return *settings;
    return FromEnvironment();
}
