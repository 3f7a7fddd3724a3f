/*
 * Keeps each bundle version as one file under the cache folder, named from the bundle name and its
 * hash, and finds, stores and deletes those files. A download takes a path from TemporaryPathFor,
 * fills that file, hands it to Store and ends with ReleaseTemporary. Temporary paths sit in one
 * mutex-guarded set shared by the whole process, which RemovePartialDownloads consults to leave
 * running downloads alone. There is no index: sizes, version lists and selective removals walk the
 * folder again through Entries, so their cost grows with the number of files.
 */
#include "platform/assets/BundleCache.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <tuple>

#include "platform/assets/AssetPath.h"
#include "platform/assets/Sha256.h"

namespace assets {
namespace {

constexpr std::size_t kHashLength = 64;

// "<name>.<hash>" -> (name, hash) for a cached version's relative path.
std::optional<std::pair<std::string, std::string>> SplitVersion(const std::string& relative) {
    // The shortest version is a one-character name, a dot and 64 digits, 66 characters in all. The
    // check also keeps the subtractions below from wrapping around zero.
    if (relative.size() < kHashLength + 2) return std::nullopt;
    const std::string hash = relative.substr(relative.size() - kHashLength);
    // The dot is expected at a fixed distance from the end rather than searched for, so a name may
    // hold dots itself: "ui/a.b.<hash>" splits into "ui/a.b" and the hash.
    if (relative[relative.size() - kHashLength - 1] != '.' || !Sha256::IsHex(hash)) return std::nullopt;
    return std::make_pair(relative.substr(0, relative.size() - kHashLength - 1), hash);
}

// Temporary paths of the downloads running in this process (any cache object).
struct RunningDownloads {
    std::mutex mutex;
    std::set<std::string> paths;
};

// A function-local static is built on first use, and C++ makes that safe when several threads
// arrive at once.
RunningDownloads& Running() {
    static RunningDownloads running;
    return running;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// For a partial download's relative path ("<name>.<hash>.part<pid>-<n>", and the web layer's
// "<...>.download-<k>" beside it): the length of its temporary path's part; 0 for other files.
std::size_t PartialDownloadLength(const std::string& relative) {
    std::string_view temp = relative;
    // Cuts the web layer's suffix (".download-" is 10 characters), so
    // "a.<hash>.part12-3.download-0" is judged as "a.<hash>.part12-3". A suffix without a plain
    // number stays on and fails the digit check below.
    if (const auto at = temp.rfind(".download-"); at != std::string_view::npos && AllDigits(temp.substr(at + 10)))
        temp = temp.substr(0, at);
    // The last ".part" counts, so a bundle name that contains ".part" is still split at the right
    // place.
    const auto part = temp.rfind(".part");
    if (part == std::string_view::npos) return 0;
    const std::string_view counters = temp.substr(part + 5);
    const auto dash = counters.find('-');
    if (dash == std::string_view::npos || !AllDigits(counters.substr(0, dash)) || !AllDigits(counters.substr(dash + 1)))
        return 0;
    // What stands before ".part" must itself be a full version name; a file that merely ends in
    // ".part1-2" gives 0 and is never swept.
    return SplitVersion(std::string(temp.substr(0, part))) ? temp.size() : 0;
}

}  // namespace

BundleCache::BundleCache(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (folder_.is_absolute()) resolvedFolder_ = ResolvedRoot(folder_);
}

// The hash and name are checked before they are joined into a path. With a relative folder there
// is no stored resolved root, so the folder is resolved anew on each call.
std::optional<std::filesystem::path> BundleCache::PathOf(std::string_view bundleName, std::string_view hash) const {
    if (!Sha256::IsHex(hash) || !IsSafeRelativePath(bundleName)) return std::nullopt;
    const std::string relative = std::string(bundleName) + "." + std::string(hash);
    return resolvedFolder_ ? ResolveUnder(folder_, *resolvedFolder_, relative) : ResolveUnder(folder_, relative);
}

std::optional<std::filesystem::path> BundleCache::TemporaryPathFor(std::string_view bundleName,
                                                                  std::string_view hash) const {
    // Shared by all cache objects, so two downloads of the same version in this process get
    // different files; the process id in the name separates processes that use the same folder.
    static std::atomic<unsigned> counter{0};
    auto target = PathOf(bundleName, hash);
    if (!target) return std::nullopt;
    // Only the file name changes. Staying in the target's own folder lets Store finish with a
    // plain rename instead of a copy between file systems.
    target->replace_filename(target->filename().string() + ".part" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1)));
    // The path is registered before the caller learns it, so by the time the file exists a sweep
    // already knows it as running.
    std::lock_guard lock(Running().mutex);
    Running().paths.insert(target->string());
    return target;
}

// Fits both outcomes: after a successful Store the file has moved away and the remove finds
// nothing, which is not an error; after a failure it deletes the leftover. The string must equal
// the registered one, so pass the path exactly as TemporaryPathFor returned it.
void BundleCache::ReleaseTemporary(const std::filesystem::path& temporary) {
    std::error_code error;
    std::filesystem::remove(temporary, error);
    std::lock_guard lock(Running().mutex);
    Running().paths.erase(temporary.string());
}

int BundleCache::RemovePartialDownloads() {
    std::error_code error;
    // Running downloads are named by their resolved path.
    const auto base = std::filesystem::weakly_canonical(std::filesystem::absolute(folder_, error), error);
    if (error || !std::filesystem::is_directory(base, error)) return 0;
    std::vector<std::filesystem::path> stale;
    {
        // Held for the whole walk, so no download can be registered or released between finding a
        // file and looking it up.
        std::lock_guard lock(Running().mutex);
        for (auto it = std::filesystem::recursive_directory_iterator(base, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file(error)) continue;
            const std::string relative = it->path().lexically_relative(base).generic_string();
            const std::size_t length = PartialDownloadLength(relative);
            // Only the temporary path's part of the name is looked up, so a ".download-<k>" file
            // is kept for as long as the download it belongs to is registered.
            if (length > 0 && !Running().paths.contains((base / relative.substr(0, length)).string()))
                stale.push_back(it->path());
        }
    }
    int removed = 0;
    // Deleting waits until the walk is over, because what a directory iterator shows of entries
    // removed meanwhile is unspecified.
    for (const auto& path : stale)
        if (std::filesystem::remove(path, error)) ++removed;
    return removed;
}

bool BundleCache::IsCached(std::string_view bundleName, std::string_view hash) const {
    if (!Sha256::IsHex(hash) || !IsSafeRelativePath(bundleName)) return false;
    std::error_code error;
    // No file where the path leads (links followed): the path resolved leads there too, so the
    // version is not cached. One look, where resolving the path takes one per folder of it.
    if (!std::filesystem::is_regular_file(folder_ / (std::string(bundleName) + "." + std::string(hash)), error)) return false;
    // The quick look alone is not enough: reading goes through PathOf, so a version counts as
    // cached only if PathOf accepts it and a file is there.
    const auto at = PathOf(bundleName, hash);
    return at && std::filesystem::is_regular_file(*at, error);
}

bool BundleCache::Store(const std::filesystem::path& verifiedFile, std::string_view bundleName, std::string_view hash) {
    const auto at = PathOf(bundleName, hash);
    if (!at) return false;
    std::error_code error;
    // A bundle name may contain folders, which must exist before the rename. An error here is
    // overwritten by the next call, but a missing folder makes that rename fail too. On POSIX the
    // rename replaces an existing copy in one step.
    std::filesystem::create_directories(at->parent_path(), error);
    std::filesystem::rename(verifiedFile, *at, error);
    return !error;
}

std::vector<BundleCache::Entry> BundleCache::Entries() const {
    std::vector<Entry> entries;
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) return entries;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string relative = it->path().lexically_relative(folder_).generic_string();
        const auto version = SplitVersion(relative);
        // Partial downloads drop out here, since their last 64 characters are not all hex digits;
        // they therefore never count as occupied space.
        if (!version || !IsSafeRelativePath(version->first)) continue;
        entries.push_back({version->first, version->second, it->path(),
                           static_cast<std::int64_t>(it->file_size(error))});
    }
    // GetCachedVersions relies on this order for its sorted result.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.bundleName, a.hash) < std::tie(b.bundleName, b.hash);
    });
    return entries;
}

std::int64_t BundleCache::spaceFree() const {
    // The limit can be set below what is already stored, and setting it removes nothing. With a
    // limit of 100 and 150 bytes stored the difference is -50, reported as 0.
    const std::int64_t free = maximumSpace_ - spaceOccupied();
    return free < 0 ? 0 : free;
}

std::int64_t BundleCache::spaceOccupied() const {
    std::int64_t total = 0;
    for (const Entry& entry : Entries()) total += entry.size;
    return total;
}

std::vector<std::string> BundleCache::GetCachedVersions(std::string_view bundleName) const {
    std::vector<std::string> hashes;
    for (const Entry& entry : Entries())
        if (entry.bundleName == bundleName) hashes.push_back(entry.hash);
    return hashes;
}

bool BundleCache::ClearOtherCachedVersions(std::string_view bundleName, std::string_view keepHash) {
    bool removed = false;
    std::error_code error;
    // Entries returns a finished list, so deleting while looping over it is fine. The |= does not
    // short-circuit: every other version is removed, not just the first.
    for (const Entry& entry : Entries())
        if (entry.bundleName == bundleName && entry.hash != keepHash) removed |= std::filesystem::remove(entry.path, error);
    return removed;
}

// Empties the folder of everything in it, partial downloads included, but keeps the folder itself.
// A missing folder counts as empty. The final is_empty call resets the error, so an earlier failed
// removal shows only as a folder that is not empty.
bool BundleCache::ClearCache() {
    std::error_code error;
    if (!std::filesystem::exists(folder_, error)) return true;
    for (const auto& child : std::filesystem::directory_iterator(folder_, error)) std::filesystem::remove_all(child.path(), error);
    return std::filesystem::is_empty(folder_, error) && !error;
}

int BundleCache::RemoveAllExcept(const std::set<std::pair<std::string, std::string>>& keep) {
    int removed = 0;
    std::error_code error;
    // Name and hash must both match: keeping ("ui/a", h1) still removes "ui/a" with hash h2. Files
    // that could not be deleted are not counted.
    for (const Entry& entry : Entries())
        if (!keep.contains({entry.bundleName, entry.hash}) && std::filesystem::remove(entry.path, error)) ++removed;
    return removed;
}

}  // namespace assets
