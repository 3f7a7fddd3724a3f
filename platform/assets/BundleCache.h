#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace assets {

// Downloaded bundles on disk: one file per version, <folder>/<bundle name>.<sha-256 hex>.
// A bundle name is a safe relative path; a name that is not never reaches the disk. Files are
// only ever added by renaming a verified download into place.
class BundleCache {
public:
    struct Entry {
        std::string bundleName;
        std::string hash;
        std::filesystem::path path;
        std::int64_t size = 0;
    };

    explicit BundleCache(std::filesystem::path folder);

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return folder_; }
    [[nodiscard]] bool ready() const noexcept { return true; }
    // Bytes of every cached version.
    [[nodiscard]] std::int64_t spaceOccupied() const;
    // The most the cache may hold (a setting, 4 GiB by default) and what is left of it.
    [[nodiscard]] std::int64_t maximumAvailableStorageSpace() const noexcept { return maximumSpace_; }
    void SetMaximumAvailableStorageSpace(std::int64_t bytes) noexcept { maximumSpace_ = bytes < 0 ? 0 : bytes; }
    [[nodiscard]] std::int64_t spaceFree() const;

    // Hashes of the cached versions of a bundle, sorted.
    [[nodiscard]] std::vector<std::string> GetCachedVersions(std::string_view bundleName) const;
    [[nodiscard]] bool IsCached(std::string_view bundleName, std::string_view hash) const;
    // Where that version lives (or will); nullopt for an unsafe name or a bad hash.
    [[nodiscard]] std::optional<std::filesystem::path> PathOf(std::string_view bundleName, std::string_view hash) const;
    // A fresh temporary path beside that version, for a download to verify before Store
    // ("<name>.<hash>.part<pid>-<n>"). It counts as a running download until ReleaseTemporary.
    [[nodiscard]] std::optional<std::filesystem::path> TemporaryPathFor(std::string_view bundleName,
                                                                        std::string_view hash) const;
    // Renames a verified file into place; false (the file left where it is) on failure.
    bool Store(const std::filesystem::path& verifiedFile, std::string_view bundleName, std::string_view hash);
    // Ends the download of a temporary path: removes what is left of it.
    void ReleaseTemporary(const std::filesystem::path& temporary);
    // Removes the partial files of downloads that no longer run (an interrupted run leaves
    // them); the number removed.
    int RemovePartialDownloads();

    // Removes every version of the bundle but `keepHash`; true when any was removed.
    bool ClearOtherCachedVersions(std::string_view bundleName, std::string_view keepHash);
    // Removes every cached bundle; true when the folder is empty afterwards.
    bool ClearCache();
    // Removes every version not in `keep` (bundle name, hash); the number removed.
    int RemoveAllExcept(const std::set<std::pair<std::string, std::string>>& keep);
    // Every cached version, ordered by name then hash.
    [[nodiscard]] std::vector<Entry> Entries() const;

private:
    std::filesystem::path folder_;
    // folder_ resolved once, when it is absolute (a relative one follows the working folder).
    std::optional<std::filesystem::path> resolvedFolder_;
    std::int64_t maximumSpace_ = 4ll * 1024 * 1024 * 1024;
};

}  // namespace assets
