/*
 * Gets a bundle's bytes to a callback, downloading it into the cache first when needed. Fetch adds
 * a needed download's size to the shared TransferProgress and calls Download, which fills a
 * temporary file, verifies it and stores it. Both routes then read through
 * BundleVerifier::ReadBundle, so a fresh download is checked once more as it is read back.
 * Download and read failures reach the callback as an exception_ptr.
 */
#include "platform/assets/BundleFetcher.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/assets/AssetExceptions.h"
#include "platform/assets/AssetPath.h"
#include "platform/assets/BundleVerifier.h"
#include "platform/net/UrlForLog.h"
#include "platform/net/WebRequest.h"

namespace assets {
namespace {

std::exception_ptr Error(const std::string& message) { return std::make_exception_ptr(OperationException(message)); }

// Clamps before the cast, since an unsigned count above the signed maximum would turn negative.
std::int64_t AddUnsigned(std::int64_t a, std::uint64_t b) {
    return BundleFetcher::AddBytes(
        a, static_cast<std::int64_t>(std::min<std::uint64_t>(b, std::numeric_limits<std::int64_t>::max())));
}

}  // namespace

DownloadStatus TransferProgress::Status() const {
    std::int64_t downloaded = finished;
    for (const auto& request : running) downloaded = AddUnsigned(downloaded, request->downloadedBytes());
    // Capped so that progress never passes the total: with 60 finished, 50 running and a total of
    // 100 it reports 100, not 110.
    return DownloadStatus{total, std::min(downloaded, total), false};
}

std::int64_t BundleFetcher::AddBytes(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

bool BundleFetcher::NeedsDownload(const ResourceLocation& bundle, const BundleCache& cache) {
    // The location must be a bundle's; an asset's location carries no data to dereference.
    const BundleRequestOptions& options = *bundle.data;
    return bundle.IsRemote() && !cache.IsCached(options.bundleName, options.hash);
}

// Does not touch progress->total; the caller adds the size first, as Fetch does, or Status caps
// the count too low. A refused name calls `done` before this method returns.
void BundleFetcher::Download(const ResourceLocation& bundle, const std::shared_ptr<BundleCache>& cache,
                             int timeoutSeconds, const std::shared_ptr<TransferProgress>& progress, DoneCallback done) {
    const BundleRequestOptions options = *bundle.data;
    const auto temp = cache->TemporaryPathFor(options.bundleName, options.hash);
    if (!temp) {
        done(Error("Bundle " + options.bundleName + " cannot be cached: its name is not a safe path"));
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(temp->parent_path(), error);
    auto request = std::make_shared<net::WebRequest>(net::WebRequest::Get(bundle.internalId));
    request->SetTimeout(timeoutSeconds);
    request->SetDownloadFile(temp->string());
    // A catalog size of 0 sets no limit on the reply, but Verify then still refuses anything
    // except an empty file.
    if (options.bundleSize > 0) request->SetMaxReplyBytes(static_cast<std::uint64_t>(options.bundleSize));
    progress->running.push_back(request);
    // progress->running owns the request. The callback holds it only weakly, so a request that
    // stores its callback does not keep itself alive.
    std::weak_ptr<net::WebRequest> weak = request;
    const std::string url = net::UrlForLog(bundle.internalId);
    const std::filesystem::path tempPath = *temp;
    request->Send([progress, weak, options, url, tempPath, cache, done = std::move(done)](const net::WebResponse& response) {
        // Taken before the erase below, which may drop the last owning reference; `self` keeps the
        // request alive until its callback returns.
        std::shared_ptr<net::WebRequest> self = weak.lock();
        auto& running = progress->running;
        running.erase(std::remove(running.begin(), running.end(), self), running.end());
        std::exception_ptr failure;
        if (!response.succeeded()) {
            failure = Error("Bundle " + options.bundleName + " cannot be downloaded from " + url + ": " + response.error);
        } else {
            // Reads the file back from disk, so the bytes verified are the ones that will be
            // renamed into the cache.
            const auto bytes = ReadWholeFile(tempPath);
            try {
                if (!bytes) throw OperationException("Bundle " + options.bundleName + " download was not saved");
                BundleVerifier::Verify(*bytes, options, url);
                if (!cache->Store(tempPath, options.bundleName, options.hash))
                    throw OperationException("Bundle " + options.bundleName + " cannot be stored in the bundle cache");
                progress->finished = AddBytes(progress->finished, options.bundleSize);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // Runs after success and failure alike, and before `done`, so the callback finds progress
        // up to date and no temporary file left.
        cache->ReleaseTemporary(tempPath);
        done(failure);
    });
}

void BundleFetcher::Fetch(const ResourceLocation& bundle, const std::shared_ptr<BundleCache>& cache, int timeoutSeconds,
                          const std::shared_ptr<TransferProgress>& progress, BytesCallback done) {
    auto read = [bundle, cache, done](std::exception_ptr failure) {
        std::string bytes;
        if (!failure) {
            try {
                bytes = BundleVerifier::ReadBundle(bundle, *cache);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        done(failure, std::move(bytes));
    };
    if (NeedsDownload(bundle, *cache)) {
        progress->total = AddBytes(progress->total, bundle.data->bundleSize);
        Download(bundle, cache, timeoutSeconds, progress, std::move(read));
    } else {
        // Nothing to wait for: `done` runs before Fetch returns, so callers must be ready for it
        // by then.
        read(nullptr);
    }
}

}  // namespace assets
