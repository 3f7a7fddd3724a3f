#pragma once

#include <string>

#include "platform/assets/BundleCache.h"
#include "platform/assets/ResourceLocation.h"

namespace assets {

// Checks bundle bytes against what their catalog says of them (size, then SHA-256), so no
// bundle is used or cached unless it is the one the catalog names.
class BundleVerifier {
public:
    // Throws OperationException naming the bundle and `where` when the bytes do not match.
    static void Verify(const std::string& bytes, const BundleRequestOptions& options, const std::string& where);
    // The verified bytes of a local bundle, or of a remote one already in `cache`. A cached
    // copy that does not match is removed, so the next load downloads it again. Throws
    // OperationException when the bytes cannot be read or used.
    [[nodiscard]] static std::string ReadBundle(const ResourceLocation& bundle, BundleCache& cache);
};

}  // namespace assets
