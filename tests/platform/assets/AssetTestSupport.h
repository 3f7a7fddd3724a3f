/*
 * Gives asset tests an in-process HTTP server whose answers can be set and broken per path, a
 * builder for catalog entries, and a fixture that resets the asset system around each test. A test
 * stores bytes with Serve and may add a fault; the request handler looks both up under one mutex,
 * because requests run on server threads while the test goes on. For content on disk, Entry
 * derives hash and size from the bytes, RegisterLocal writes those bytes and a catalog, and
 * Register loads that catalog back through Addressables.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/Addressables.h"
#include "platform/assets/AssetExceptions.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/RuntimeProperties.h"
#include "platform/assets/Sha256.h"
#include "platform/assets/SpriteAtlasManager.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequestDriver.h"
#include "support/Files.h"
#include "support/FrameLoopTest.h"
#include "support/LocalServer.h"
#include "support/TempFolder.h"

namespace assettest {

using namespace assets;

// How a served path misbehaves: an error status, or a connection dropped after half the body.
enum class ServeFault { None, Status500, DropMidway };

// Files served on 127.0.0.1 by path ("/1.0.3/hero.json"), with a count of requests per path.
// Server is httplib::Server or httplib::SSLServer (given its certificate and key).
template <class Server>
class BasicContentServer {
public:
    template <class... Args>
    explicit BasicContentServer(Args&&... args) : local_(std::forward<Args>(args)...) {
        local_.server().Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            // Requests can be handled on several threads at once while the test changes the
            // tables, so one lock covers the count and both lookups.
            std::lock_guard lock(mutex_);
            // Counted before the lookups, so requests that end in a 404 or a fault count too.
            ++hits_[request.path];
            const auto found = files_.find(request.path);
            if (found == files_.end()) {
                response.status = 404;
                return;
            }
            const auto fault = faults_.find(request.path);
            // Reached only for a served path: a fault set on a path that was never passed to Serve
            // still gives 404.
            if (fault != faults_.end() && fault->second == ServeFault::Status500) {
                response.status = 500;
                return;
            }
            if (fault != faults_.end() && fault->second == ServeFault::DropMidway) {
                // Copied because the provider below runs after this handler has returned and
                // released the lock, when Serve may already have replaced the stored body.
                const std::string body = found->second;
                // The full size is announced but only half is sent: for a 10-byte body the client
                // is promised 10 bytes and receives 5.
                response.set_content_provider(body.size(), "application/octet-stream",
                                              [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                                  if (offset == 0) sink.write(body.data(), body.size() / 2);
                                                  return offset == 0;  // false drops the connection
                                              });
                return;
            }
            response.set_content(found->second, "application/octet-stream");
        });
        // Started last, so no request can arrive before the handler is in place.
        local_.Start();
    }
    void Serve(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(body);
    }
    void Fault(const std::string& path, ServeFault fault) {
        std::lock_guard lock(mutex_);
        faults_[path] = fault;
    }
    // A path that was never requested gives 0, because operator[] inserts a zero count for it.
    int Hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    std::string Url(const std::string& path = "", const std::string& scheme = "http") const {
        return local_.Url(path, scheme);
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, ServeFault> faults_;
    std::map<std::string, int> hits_;
    testsupport::LocalServer<Server> local_;  // last: stops before the tables go
};

using ContentServer = BasicContentServer<httplib::Server>;

// Hash and size come from `bytes`, so the entry matches its content only if the same bytes are
// served or written under `file`. For "abc" the size is 3.
inline CatalogEntry Entry(const std::string& address, const std::string& file, const std::string& bytes,
                          AssetKind type = AssetKind::TextAsset, std::vector<std::string> labels = {}) {
    return CatalogEntry{address, type, file, Sha256::Hex(bytes), static_cast<std::int64_t>(bytes.size()), std::move(labels)};
}

using testsupport::ReadFile;
using testsupport::WriteFile;

// A fresh asset system per test: its own folder, cache and persistent data folder.
class AssetTest : public testsupport::FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        // These are process-wide statics, so they are reset before the test as well as after it;
        // whatever ran earlier can't leak in.
        engine::Application::Reset();
        Addressables::Reset();
        SpriteAtlasManager::Reset();
        std::filesystem::create_directories(folder_ / "persistent");
        engine::Application::SetPersistentDataPath((folder_ / "persistent").string());
        AddressablesSettings settings;
        settings.cacheFolder = folder_ / "cache";
        Addressables::Configure(settings);
    }
    // Runs before the members are destroyed, so the temporary folder still exists while the asset
    // system is being reset.
    void TearDown() override {
        engine::Application::Reset();
        Addressables::Reset();
        SpriteAtlasManager::Reset();
        RuntimeProperties::Clear();
        FrameLoopTest::TearDown();
    }

    // Writes a catalog file and registers it.
    Addressables::LocatorPtr Register(const ContentCatalog& catalog, const std::filesystem::path& path) {
        WriteFile(path, catalog.ToJson());
        auto handle = Addressables::LoadContentCatalogAsync(path);
        // An ASSERT can't be used here, since it returns void from a function that returns a
        // value. A failed load is recorded and the code goes on to Result().
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << engine::ExceptionMessage(handle.OperationException());
        auto locator = handle.Result();
        Addressables::Release(handle);
        return locator;
    }

    // A local content folder: each entry's file written with its bytes, then the catalog.
    Addressables::LocatorPtr RegisterLocal(const std::string& id, const std::vector<std::pair<CatalogEntry, std::string>>& files) {
        ContentCatalog catalog;
        catalog.id = id;
        for (const auto& [entry, bytes] : files) {
            // Files go into a folder named after the id, beside its catalog, so catalogs with
            // different ids can use the same file names.
            WriteFile(folder_ / id / entry.file, bytes);
            catalog.entries.push_back(entry);
        }
        return Register(catalog, folder_ / id / "catalog.json");
    }

    // The test's folder (persistent data, cache, content), fresh for each test.
    testsupport::TempFolder temp_{"assets-test"};
    // Must stay below temp_: members are initialized in declaration order, and this one reads
    // temp_.path().
    std::filesystem::path folder_ = temp_.path();
};

}  // namespace assettest
