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
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequestDriver.h"

namespace assets::testing {

// Files served on 127.0.0.1 by path ("/1.0.3/hero.json"), with a count of requests per path.
class ContentServer {
public:
    ContentServer() {
        server_.set_keep_alive_max_count(1);
        server_.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ++hits_[request.path];
            const auto found = files_.find(request.path);
            if (found == files_.end()) {
                response.status = 404;
                return;
            }
            response.set_content(found->second, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~ContentServer() {
        server_.stop();
        thread_.join();
    }
    void Serve(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(body);
    }
    int Hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> hits_;
};

inline CatalogEntry Entry(const std::string& address, const std::string& file, const std::string& bytes,
                          AssetKind type = AssetKind::TextAsset, std::vector<std::string> labels = {}) {
    return CatalogEntry{address, type, file, Sha256::Hex(bytes), static_cast<std::int64_t>(bytes.size()), std::move(labels)};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh asset system per test: its own folder, cache and persistent data folder.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::MainThreadQueue::SetMainThread();
        engine::MainThreadQueue::Clear();
        engine::Time::Reset();
        Addressables::Reset();
        SpriteAtlasManager::Reset();
        folder_ = std::filesystem::temp_directory_path() /
                  ("assets-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "persistent");
        engine::Application::SetPersistentDataPath((folder_ / "persistent").string());
        AddressablesSettings settings;
        settings.cacheFolder = folder_ / "cache";
        Addressables::Configure(settings);
    }
    void TearDown() override {
        engine::Application::Reset();
        engine::MainThreadQueue::Clear();
        Addressables::Reset();
        SpriteAtlasManager::Reset();
        RuntimeProperties::Clear();
        std::filesystem::remove_all(folder_);
    }

    // Writes a catalog file and registers it.
    Addressables::LocatorPtr Register(const ContentCatalog& catalog, const std::filesystem::path& path) {
        WriteFile(path, catalog.ToJson());
        auto handle = Addressables::LoadContentCatalogAsync(path);
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << ExceptionMessage(handle.OperationException());
        auto locator = handle.Result();
        Addressables::Release(handle);
        return locator;
    }

    // A local content folder: each entry's file written with its bytes, then the catalog.
    Addressables::LocatorPtr RegisterLocal(const std::string& id, const std::vector<std::pair<CatalogEntry, std::string>>& files) {
        ContentCatalog catalog;
        catalog.id = id;
        for (const auto& [entry, bytes] : files) {
            WriteFile(folder_ / id / entry.file, bytes);
            catalog.entries.push_back(entry);
        }
        return Register(catalog, folder_ / id / "catalog.json");
    }

    std::filesystem::path folder_;
};

}  // namespace assets::testing
