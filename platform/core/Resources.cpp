#include "platform/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace engine {
namespace {

struct ResourceState {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> texts;
    std::string folder;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == '/';
        if (!ok) return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

void Resources::RegisterText(std::string name, std::string text) {
    std::lock_guard lock(State().mutex);
    State().texts[std::move(name)] = std::move(text);
}

void Resources::Unregister(const std::string& name) {
    std::lock_guard lock(State().mutex);
    State().texts.erase(name);
}

void Resources::SetFolder(std::string folder) {
    std::lock_guard lock(State().mutex);
    State().folder = std::move(folder);
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    if (!SafeName(name)) return std::nullopt;
    std::string folder;
    {
        std::lock_guard lock(State().mutex);
        if (const auto it = State().texts.find(name); it != State().texts.end()) return it->second;
        folder = State().folder;
    }
    if (folder.empty()) return std::nullopt;
    for (const char* extension : {".txt", ".xml", ".json", ".bytes"}) {
        const std::filesystem::path path = std::filesystem::path(folder) / (std::string(name) + extension);
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return std::nullopt;
}

void Resources::Reset() {
    std::lock_guard lock(State().mutex);
    State().texts.clear();
    State().folder.clear();
}

}  // namespace engine
