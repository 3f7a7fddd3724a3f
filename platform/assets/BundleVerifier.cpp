/*
 * Compares bundle bytes with the size and hash from the catalog and reads bundles from disk
 * through that check. ReadBundle takes a local bundle from its own path and a remote one from the
 * cache, and never downloads.
 */
#include "platform/assets/BundleVerifier.h"

#include <filesystem>
#include <system_error>

#include "platform/assets/AssetExceptions.h"
#include "platform/assets/AssetPath.h"
#include "platform/assets/Sha256.h"

namespace assets {

void BundleVerifier::Verify(const std::string& bytes, const BundleRequestOptions& options, const std::string& where) {
    // The size comparison costs nothing, so a truncated file is refused without hashing it.
    if (static_cast<std::int64_t>(bytes.size()) != options.bundleSize)
        throw OperationException("Bundle " + options.bundleName + " at " + where +
                                 " is refused: its size does not match the catalog");
    if (Sha256::Hex(bytes) != options.hash)
        throw OperationException("Bundle " + options.bundleName + " at " + where +
                                 " is refused: its hash does not match the catalog");
}

std::string BundleVerifier::ReadBundle(const ResourceLocation& bundle, BundleCache& cache) {
    const BundleRequestOptions& options = *bundle.data;
    // Must come first: an empty id is not remote, so it would otherwise be read as a local path.
    if (bundle.internalId.empty())
        throw OperationException("Bundle " + options.bundleName + " is outside the content base");
    if (!bundle.IsRemote()) {
        auto bytes = ReadWholeFile(bundle.internalId);
        if (!bytes) throw OperationException("Bundle " + options.bundleName + " cannot be read at " + bundle.internalId);
        Verify(*bytes, options, bundle.internalId);
        return std::move(*bytes);
    }
    const auto path = cache.PathOf(options.bundleName, options.hash);
    if (!path) throw OperationException("Bundle " + options.bundleName + " cannot be cached: its name is not a safe path");
    auto bytes = ReadWholeFile(*path);
    if (!bytes) throw OperationException("Bundle " + options.bundleName + " is not in the bundle cache");
    // Only a mismatch deletes the cached copy, and the original error is rethrown even if the
    // delete fails. Local bundles are never deleted, as nothing here could bring them back.
    try {
        Verify(*bytes, options, path->string());
    } catch (const OperationException&) {
        std::error_code error;
        std::filesystem::remove(*path, error);  // a damaged copy: the next load downloads it again
        throw;
    }
    return std::move(*bytes);
}

}  // namespace assets
