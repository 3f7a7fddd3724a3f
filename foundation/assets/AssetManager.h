#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/assets/AssetKind.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/SceneInstance.h"
#include "platform/assets/SpriteAtlasManager.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Task.h"

namespace Project {

// The application's front to the addressable content system: the content server's base
// address, the content catalog, download sizes and downloads, scene loads, and asset loads
// kept in one handle per address. Keys are used unchanged (callers lower-case addresses).
// Main thread only.
class AssetManager : public Singleton<AssetManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.AssetManager";
    static constexpr const char* CatalogFileName = "catalog_cached.json";
    static constexpr std::int32_t CatalogFileRequestTimeout = 10;  // seconds
    static constexpr std::int32_t OnProgressDelayTime = 100;       // milliseconds
    // The runtime property catalogs name in their "base" to reach RuntimePath.
    static constexpr const char* RuntimePathProperty = "Project.AssetManager.RuntimePath";

    using SuccessCallback = std::function<void()>;
    using MessageCallback = std::function<void(const std::string&)>;
    using ErrorCallback = std::function<void(const std::exception_ptr&)>;
    using SizeCallback = std::function<void(std::int64_t)>;
    using DownloadProgressCallback = std::function<void(std::int64_t downloaded, std::int64_t total)>;
    using ProgressCallback = std::function<void(float)>;
    using ObjectPtr = std::shared_ptr<engine::Object>;
    using ObjectList = std::vector<ObjectPtr>;

    // Base address of the content server, without a trailing "/"; empty until set.
    static std::string RuntimePath;
    // "None" for an empty base address, else its part after the last "/".
    [[nodiscard]] static std::string Version();

    engine::Task<void> UpdateCatalog(std::string cdnUrl, SuccessCallback onSuccess, MessageCallback onFailed, bool cleanCache);
    engine::Task<bool> UpdateCatalog(SuccessCallback onSuccess, MessageCallback onFailed);
    engine::Task<bool> InitializeLocalCatalog(SuccessCallback onSuccess, MessageCallback onFailed);
    engine::Task<void> CleanBundleCache();
    std::int64_t GetDownloadSize(const std::string& key, ErrorCallback onFailed);
    engine::Task<std::int64_t> GetDownloadSizeAsync(std::string key, SizeCallback onSuccess, ErrorCallback onFailed);
    engine::Task<void> DownloadAsync(std::string key, DownloadProgressCallback onProgress, SuccessCallback onSuccess,
                                     MessageCallback onFailed);
    engine::Task<assets::SceneInstance> LoadSceneAsync(std::string key, engine::LoadSceneMode mode, bool activeOnLoad);
    void UnloadScene(const assets::SceneInstance& sceneInstance);
    void ClearCaching();

    // One asset of type T at the address; null (and onFailed) after a failure.
    template <class T>
    engine::Task<std::shared_ptr<T>> LoadAssetAsync(std::string key, ProgressCallback onProgress = {},
                                                    std::function<void(std::shared_ptr<T>)> onLoaded = {},
                                                    ErrorCallback onFailed = {}) {
        std::function<void(const ObjectPtr&)> loaded;
        if (onLoaded) loaded = [onLoaded](const ObjectPtr& asset) { onLoaded(std::dynamic_pointer_cast<T>(asset)); };
        engine::Task<ObjectPtr> load = LoadAssetObjectAsync(std::move(key), assets::AssetKindOf<T>, std::move(onProgress),
                                                            std::move(loaded), std::move(onFailed));
        ObjectPtr asset = co_await load;
        co_return std::dynamic_pointer_cast<T>(asset);
    }
    // Every asset of type T under the key or label; an empty list after a failure or when the
    // cached list holds another type.
    template <class T>
    engine::Task<std::vector<std::shared_ptr<T>>> LoadAssetsAsync(
        std::string key, ProgressCallback onProgress = {},
        std::function<void(std::vector<std::shared_ptr<T>>)> onLoaded = {}, ErrorCallback onFailed = {}) {
        std::function<void(const ObjectList&)> loaded;
        if (onLoaded) loaded = [onLoaded](const ObjectList& assets) { onLoaded(CastList<T>(assets)); };
        engine::Task<ObjectList> load = LoadAssetObjectsAsync(std::move(key), assets::AssetKindOf<T>,
                                                              std::move(onProgress), std::move(loaded), std::move(onFailed));
        ObjectList assets = co_await load;
        co_return CastList<T>(assets);
    }
    void Release(const std::string& key);
    void ReleaseAll();

protected:
    void Awake() override;
    void OnDestroyed() override;

private:
    using HandleTable = std::unordered_map<std::string, assets::AsyncOperationHandle<>>;

    // The engine's atlas request: loads "spriteatlas/<name>.spriteatlas" (lower-cased) with
    // the blocking load and answers at once, with null after a failure.
    void OnAtlasRequested(const std::string& name, const assets::SpriteAtlasManager::AtlasCallback& callback);

    static std::string CatalogFileURL();
    static std::string CatalogFilePersistentDataPath();

    template <class T>
    static std::vector<std::shared_ptr<T>> CastList(const ObjectList& assets) {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& asset : assets) {
            auto typed = std::dynamic_pointer_cast<T>(asset);
            if (asset && !typed) return {};
            out.push_back(std::move(typed));
        }
        return out;
    }

    engine::Task<ObjectPtr> LoadAssetObjectAsync(std::string key, assets::AssetKind kind, ProgressCallback onProgress,
                                                 std::function<void(const ObjectPtr&)> onLoaded, ErrorCallback onFailed);
    engine::Task<ObjectList> LoadAssetObjectsAsync(std::string key, assets::AssetKind kind, ProgressCallback onProgress,
                                                   std::function<void(const ObjectList&)> onLoaded, ErrorCallback onFailed);
    // The steps both asynchronous loads share: the cached handle answers at once, else the load
    // started by startLoad runs with progress reports every OnProgressDelayTime, its handle is
    // kept in the table on success, and a failure is logged with failureFormat and reported.
    template <class Result, class StartLoad>
    engine::Task<Result> LoadThroughTable(HandleTable AssetManager::*table, std::string key, StartLoad startLoad,
                                          bool reportAfterEnd, const char* failureFormat, ProgressCallback onProgress,
                                          std::function<void(const Result&)> onLoaded, ErrorCallback onFailed);
    // Blocking load of one asset; null after a failure, throws when it cannot complete here.
    ObjectPtr LoadAsset(const std::string& key, assets::AssetKind kind);
    // Keeps a successful load's handle under the key, or releases it when the key holds one.
    static void Keep(HandleTable& table, const std::string& key, const assets::detail::HandleBase& handle);
    static void ReleaseCachedHandles(HandleTable& table, const std::string& key);
    static void ReleaseAllCachedHandles(HandleTable& table);

    HandleTable singleAssetHandles = MakeTable();
    HandleTable multipleAssetHandles = MakeTable();
    engine::Subscription atlasRequested_;

    static HandleTable MakeTable() {
        HandleTable table;
        table.reserve(50);
        return table;
    }
};

}  // namespace Project
