/*
 * Empties a folder by renaming it out of the way, creating a new one in its place and deleting the
 * old contents on a thread. The renamed folder's name carries a recognisable mark, and the thread
 * deletes every sibling with that mark, which also covers leftovers of earlier runs.
 */
#include "apps/FreshFolder.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace Project {
namespace {

constexpr const char* kAsideMark = ".swept-";

// The folder's own path: without a trailing separator, so it has a file name.
std::filesystem::path Normal(const std::filesystem::path& folder) {
    // "out/cache/" has an empty file name after normalising, so its parent path, "out/cache", is
    // used.
    std::filesystem::path normal = folder.lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();
    return normal;
}

std::filesystem::path ParentOf(const std::filesystem::path& folder) {
    return folder.has_parent_path() ? folder.parent_path() : std::filesystem::path(".");
}

}  // namespace

bool FreshFolder::IsSweptAside(const std::filesystem::path& candidate, const std::filesystem::path& folder) {
    // "<name>.swept-<process>-<count>"
    const std::string prefix = Normal(folder).filename().string() + kAsideMark;
    const std::string name = candidate.filename().string();
    // The name has to match in full, because whatever matches is deleted: for "out",
    // "out.swept-4711-0" passes, while "out.swept-old" and "out.swept-1-2-3" do not.
    if (!name.starts_with(prefix)) return false;
    const std::string counters = name.substr(prefix.size());
    const auto dash = counters.find('-');
    const auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string::npos && digits(counters.substr(0, dash)) && digits(counters.substr(dash + 1));
}

FreshFolder::FreshFolder(std::filesystem::path folder) {
    static std::atomic<unsigned> sweeps{0};
    folder = Normal(folder);
    const std::filesystem::path parent = ParentOf(folder);
    std::error_code error;
    // Looks at the entry itself, so a symbolic link is renamed and its target left alone.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
        // Stays in the same parent, so the rename need not move data; process id and counter keep
        // the names of different sweeps apart.
        const std::filesystem::path aside =
            parent / (folder.filename().string() + kAsideMark + std::to_string(::getpid()) + "-" + std::to_string(sweeps++));
        std::filesystem::rename(folder, aside, error);
        if (error) std::filesystem::remove_all(folder, error);  // cannot be moved: deleted here
    }
    std::filesystem::create_directories(folder, error);
    sweep_ = std::thread([folder, parent] {
        std::error_code ignored;
        std::vector<std::filesystem::path> swept;
        // Collects the paths first, so that the directory is not changed while it is being
        // iterated.
        for (auto it = std::filesystem::directory_iterator(parent, ignored); !ignored && it != std::filesystem::directory_iterator();
             it.increment(ignored))
            if (IsSweptAside(it->path(), folder)) swept.push_back(it->path());
        for (const auto& path : swept) std::filesystem::remove_all(path, ignored);
    });
}

FreshFolder::~FreshFolder() {
    // Destroying a thread that is still joinable would end the program.
    if (sweep_.joinable()) sweep_.join();
}

}  // namespace Project
