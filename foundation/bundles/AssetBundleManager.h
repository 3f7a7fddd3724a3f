#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "foundation/bundles/AddressLoadAsset.h"
#include "foundation/atlas/AtlasRelationData.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AssetReference.h"
#include "platform/assets/ResourceLocation.h"
#include "platform/assets/SceneInstance.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/SpriteAtlasManager.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Task.h"

namespace Project {

// The second front to the addressable content system, driven by the hot-update module: the
// content catalog fetched as a bundle, a two-phase patch check ("Patch", then "Patch2" for
// players past a backend-set stage), patch downloads with per-frame progress, counted asset
// records with deferred release after a catalog update, sprite atlases bound on the engine's
// request and per UI view, and removal of outdated bundle versions when the application goes
// to the background. Addresses are lower-cased by the loads. Main thread only.
class AssetBundleManager : public Singleton<AssetBundleManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.AssetBundleManager";
    static constexpr const char* DOWNLOAD_KEY = "{0}_{1}";
    static constexpr const char* PatchLabel = "Patch";
    static constexpr const char* SecondPatchLabel = "Patch2";
    static constexpr const char* RemotePrefix = "https";
    static constexpr const char* AtlasAddressFormat = "AssetBundles/SpriteAtlas/{0}.spriteatlas";
    // Occupied cache bytes from which unreferenced bundles are cleaned: 250 MiB.
    static constexpr std::int64_t CleanCacheThresholdBytes = 262144000;

    using ObjectPtr = std::shared_ptr<engine::Object>;
    using AtlasPtr = std::shared_ptr<assets::SpriteAtlas>;
    using AtlasCallback = assets::SpriteAtlasManager::AtlasCallback;
    using Record = AddressLoadAsset<engine::Object>;
    using Callback = std::function<void()>;
    using MessageCallback = std::function<void(const std::string&)>;
    using SizeCallback = std::function<void(std::int64_t)>;
    using DownloadUpdateCallback = std::function<void(std::int64_t downloaded, std::int64_t total, float)>;
    using DownloadProgressCallback = std::function<void(std::int64_t downloaded, std::int64_t total)>;
    using ProgressCallback = std::function<void(float)>;
    using LoadedCallback = std::function<void(const ObjectPtr&)>;
    using LoadFailedCallback = std::function<void(std::exception_ptr)>;
    using SceneLoadedCallback = std::function<void(const assets::SceneInstance&)>;
    using TaskList = std::vector<engine::Task<void>>;
    using TaskReport = std::function<void(const TaskList&)>;

    // The catalog this service installed last; null until it installs one.
    static inline assets::Addressables::LocatorPtr activeCatalogResourceLocator;
    // Set by the hot-update module; -1 until then.
    static inline std::int32_t curResourceVersion = -1;

    float TimeouThreshold = 2.5f;
    bool hoxfixedIsLoaded = false;
    bool hasNewHotfixToLoad = false;
    bool alwaysLoadHofix = false;

    // ---- catalog check and patch downloads ----
    void DoAddressableInit(const std::string& runtimeUrl);
    [[nodiscard]] bool IsInit() const noexcept { return initializedFlag; }
    void Initialize() {}
    void ExportUsedAssetId() {}
    // Both callbacks are required. Runs as a routine of the service's object.
    void CheckForUpdate(std::string url, SizeCallback onComplete, MessageCallback onFailed, bool forceUpdate,
                        bool forceRefreshResourceLocator);
    // Downloads the patch found by the last check. The callbacks are required.
    void Download(DownloadUpdateCallback onUpdate, Callback onComplete, MessageCallback onFailed);
    // Downloads everything under the label; each callback may be empty. onComplete runs only
    // when the download succeeded or the label has nothing to download, and only then is the
    // label marked downloaded.
    engine::Task<void> DoProcessAdditionalPatchTask(std::string label, DownloadProgressCallback onProgress,
                                                    Callback onComplete, MessageCallback onFailed);
    // Blocking: bytes still to download under the label.
    std::int64_t GetDownloadSize(const std::string& label);

    // ---- loads, scenes and release ----
    // Counted load of one asset; each callback may be empty. onLoadFailed also answers callers
    // that joined a load that failed.
    void LoadAssetAsync(const std::string& id, ProgressCallback onProgress, LoadedCallback onLoaded,
                        LoadFailedCallback onLoadFailed);
    void LoadAssetAsync(const assets::AssetReference& assetReference, ProgressCallback onProgress, LoadedCallback onLoaded,
                        LoadFailedCallback onLoadFailed);
    void LoadAssetAsync(const std::string& id, const std::string& label, ProgressCallback onProgress,
                        LoadedCallback onLoaded, LoadFailedCallback onLoadFailed);
    // Blocking: the primary key of the reference's first location, or "".
    std::string GetAddressFromAssetReference(const assets::AssetReference& assetReference);
    // The address is used as stored (lower-cased by the loads).
    void ReleaseLoadedCache(const std::string& id, bool force);
    void ReleaseLoadedCache(const assets::AssetReference& assetReference, bool force);
    void ForceReleaseAllLoadedCache();
    void ReleaseDecrypt();
    void LoadSceneAsync(const std::string& id, engine::LoadSceneMode mode, ProgressCallback onProgress,
                        SceneLoadedCallback onLoaded);

    // ---- sprite atlases ----
    engine::Task<void> ProcessLoadRequestAtlas(std::string atlasAssetId, bool increaseRef, bool isFromAuto);
    void LoadUIRelationAtlasAsync(const std::string& uiAssetId, ProgressCallback onProgress, Callback onLoaded,
                                  bool increaseRef);
    void ReleaseUIRelationAtlas(const std::string& uiAssetId);
    [[nodiscard]] std::optional<std::vector<std::string>> GetUIRelationAtlasNames(const std::string& uiAssetId) const;
    // Ends once every task has ended, reporting every progressCheckTimerInMs in between.
    static engine::Task<void> WhenAllEx(std::shared_ptr<TaskList> tasks, TaskReport reportProgressAction,
                                        std::int32_t progressCheckTimerInMs);
    // Throws std::invalid_argument for null data.
    void SetupAtlasRelationData(std::shared_ptr<const Atlas::AtlasRelationData> data);
    void ProcessPreloadAtlasList();
    [[nodiscard]] AtlasPtr GetCachedUISpriteAtlas(const std::string& atlasAssetId) const;
    // Throws std::out_of_range when the id has no cached atlas.
    void ProessAtlasCallback(const std::string& atlasAssetId);
    void SetAllCallbackInvokeNull();
    void EnableAtlasDebugLog(bool enable) { enableAtlasDebug = enable; }
    void PrintProtentialAtlasUnusedAssets() const;
    void PrintReferenceCnt(const std::string& atlasAssetId) const;
    void ClearSpriteAtlas();
    void ClearCachedSpriteAtlas(const std::string& atlasAssetId);
    void ClearCachedSpriteAtlasCallback(const std::string& atlasAssetId);
    void ClearCachedSpriteAtlasSuccessedList(const std::string& atlasAssetId);
    void ClearIsLoadingState(const std::string& atlasAssetId);
    void ClearReferenceCnt(const std::string& atlasAssetId);
    // The atlas id of a tag (or of an id): lower-cased, in its variant form when enabled.
    [[nodiscard]] std::string ConvertAtlasAssetId(const std::string& atlasAssetId) const;

    // ---- cache maintenance ----
    void UnloadUnusedAsset();
    void ClearCache();

    // ---- read-only views for diagnostics ----
    [[nodiscard]] const Record* FindLoadedRecord(const std::string& id) const;
    [[nodiscard]] std::size_t DecryptRecordCount() const noexcept { return decryptLoadedAssets.size(); }
    [[nodiscard]] std::size_t PatchLocationCount() const noexcept { return patchResourceLoacations.size(); }
    [[nodiscard]] std::optional<std::int32_t> ReferenceCount(const std::string& atlasAssetId) const;
    [[nodiscard]] std::int32_t ProtentialAtlasUnusedAssets() const noexcept { return protentialAtlasUnusedAssets; }
    [[nodiscard]] bool ShouldTriggerCleanCache() const noexcept { return shouldTriggerCleanCache; }
    [[nodiscard]] bool IsAtlasInProcessing(const std::string& atlasAssetId) const {
        return _uiAtlasInProcessing.contains(atlasAssetId);
    }
    [[nodiscard]] std::size_t AtlasCallbackCount(const std::string& atlasAssetId) const;

protected:
    void Awake() override;
    void OnDestroyed() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    struct Pending {
        std::vector<LoadedCallback> loaded;
        std::vector<LoadFailedCallback> failed;
    };

    engine::Routine CheckForUpdateRoutine(std::string url, SizeCallback onComplete, MessageCallback onFailed,
                                          bool updateCatalog, bool refreshCatalog);
    engine::Routine DownloadRoutine(DownloadUpdateCallback onUpdate, Callback onComplete, MessageCallback onFailed);
    engine::Routine LoadSceneRoutine(std::string id, engine::LoadSceneMode mode, ProgressCallback onProgress,
                                     SceneLoadedCallback onLoaded);
    // Adds a patch label's locations and size to the check; false when it has none.
    void CountPatchLabel(const std::string& label, std::int64_t& total, const char* sizeError, bool debug);
    void MarkLoadedAssetAsDecrypt(bool clean);
    void ClearAtlasStateForNewCatalog();
    // The counted load; its task ends when the caller was answered.
    engine::Task<void> LoadAsync(std::string id, ProgressCallback onProgress, LoadedCallback onLoaded,
                                 LoadFailedCallback onLoadFailed);
    void RequestAtlas(const std::string& tag, const AtlasCallback& callback);
    void AddAtlasCallback(const std::string& id, const AtlasCallback& callback);
    void OnLoadedAtlas(const std::string& id, const AtlasPtr& atlas);
    void AtlasDebug(const std::string& message) const;
    engine::Task<void> PreloadAtlasList(std::shared_ptr<const Atlas::AtlasRelationData> data);
    engine::Task<void> LoadUIRelationAtlasTask(std::string uiAssetId, ProgressCallback onProgress, Callback onLoaded,
                                               bool increaseRef);
    void ClearRemoteCache();
    void UnloadUnusedIfDue();

    bool initializedFlag = false;
    engine::OrderedMap<std::string, std::vector<AtlasCallback>> _cachedSprtieAtlasCallback;
    engine::OrderedMap<std::string, AtlasPtr> _cachedSpriteAtlas;
    engine::OrderedMap<std::string, std::int32_t> _requestAtlasUsedCnt;
    std::shared_ptr<const Atlas::AtlasRelationData> _atlasRelationData;
    std::set<std::string> _uiAtlasInProcessing;
    std::set<std::string> _uiAtlasCachedSuccess;
    bool enableAtlasDebug = true;
    bool enableClearUnusedOnPause = false;
    bool enablePreloadAfterLogin = true;
    std::int32_t preloadAfterLoginDelayMs = 0;
    bool enableVariant = false;
    std::int32_t protentialAtlasUnusedAssets = 0;
    std::int32_t cleanAtlasUnloadAssetsThreshold = 25;
    bool isDoInitializing = false;
    engine::OrderedMap<std::string, std::shared_ptr<Record>> loadedAssets;
    engine::OrderedMap<std::string, Pending> registerOnLoaded;
    std::vector<std::shared_ptr<Record>> decryptLoadedAssets;
    assets::AsyncOperationHandle<assets::Addressables::LocatorPtr> initHandler;
    bool shouldTriggerCleanCache = false;
    std::vector<assets::ResourceLocation> patchResourceLoacations;
    engine::Subscription atlasRequested_;
};

}  // namespace Project
