#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/BundleCache.h"
#include "platform/assets/ResourceLocation.h"

namespace net {
class WebRequest;
}

namespace assets {

// Bytes of the downloads of one operation.
struct TransferProgress {
    std::int64_t total = 0;
    std::int64_t finished = 0;
    std::vector<std::shared_ptr<net::WebRequest>> running;

    [[nodiscard]] DownloadStatus Status() const;
};

// Brings remote bundles into the bundle cache. A download goes to a temporary file beside its
// cache entry, is verified against the catalog and only then renamed into place; a failed,
// dropped or refused download leaves the cache as it was. Main thread.
class BundleFetcher {
public:
    using DoneCallback = std::function<void(std::exception_ptr)>;
    using BytesCallback = std::function<void(std::exception_ptr, std::string)>;

    // a + b for byte counts (never negative), held at the largest count instead of overflowing.
    [[nodiscard]] static std::int64_t AddBytes(std::int64_t a, std::int64_t b);
    // A remote bundle whose version is not in the cache.
    [[nodiscard]] static bool NeedsDownload(const ResourceLocation& bundle, const BundleCache& cache);
    // Downloads one remote bundle into the cache; `done` gets the failure or null.
    static void Download(const ResourceLocation& bundle, const std::shared_ptr<BundleCache>& cache, int timeoutSeconds,
                         const std::shared_ptr<TransferProgress>& progress, DoneCallback done);
    // The verified bytes of one bundle, downloaded first when remote and not cached.
    static void Fetch(const ResourceLocation& bundle, const std::shared_ptr<BundleCache>& cache, int timeoutSeconds,
                      const std::shared_ptr<TransferProgress>& progress, BytesCallback done);
};

}  // namespace assets
