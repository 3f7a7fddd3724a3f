#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetKind.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/BundleCache.h"
#include "platform/assets/ResourceLocation.h"
#include "platform/assets/ResourceLocator.h"
#include "platform/assets/SceneInstance.h"
#include "platform/core/SceneManager.h"

namespace assets {

struct AddressablesSettings {
    // The bundle cache; empty: <persistent data folder>/bundle-cache.
    std::filesystem::path cacheFolder;
    // The catalog that comes with the application, registered by InitializeAsync; empty: none.
    std::filesystem::path builtInCatalogPath;
    // Whole-request limit of one bundle download, in seconds.
    int bundleRequestTimeoutSeconds = 60;
};

// The addressable content system. Keys are addresses or labels, matched exactly. Local bundles
// are read from their folder, remote ones (an http:// or https:// content base) are downloaded
// into the bundle cache first; every bundle is checked against its catalog size and SHA-256
// before use, and a download that does not match is refused and leaves the cache as it was.
// Loads of one location share one operation, counted per holder: each load adds a holder,
// each Release removes one, and the last Release lets the asset go. Main thread only;
// operations complete inside the call when nothing has to be downloaded.
class Addressables {
public:
    using LocatorPtr = std::shared_ptr<const ResourceLocator>;
    using ObjectPtr = std::shared_ptr<engine::Object>;
    using ObjectList = std::vector<ObjectPtr>;

    static void Configure(AddressablesSettings settings);
    [[nodiscard]] static const AddressablesSettings& settings();

    // Registers the built-in catalog once; later calls answer at once. Result: its locator
    // (null without one). Fails when the built-in catalog cannot be loaded; the system then
    // stays uninitialised and the next call tries again.
    static AsyncOperationHandle<LocatorPtr> InitializeAsync();
    // Whether InitializeAsync has succeeded.
    [[nodiscard]] static bool IsInitialized();

    // Registered catalogs, in registration order.
    [[nodiscard]] static std::vector<LocatorPtr> ResourceLocators();
    // Registers a locator; one with the same id is replaced in place.
    static void AddResourceLocator(LocatorPtr locator);
    static void RemoveResourceLocator(const LocatorPtr& locator);
    static void ClearResourceLocators();
    // Reads and registers the catalog file; bundles of a catalog without "base" sit beside it.
    // A catalog saved from the network (`source` Network) names remote bundles only.
    // Nothing changes when it fails. Releasing the handle keeps the catalog registered.
    static AsyncOperationHandle<LocatorPtr> LoadContentCatalogAsync(const std::filesystem::path& path,
                                                                    bool autoReleaseHandle = false,
                                                                    CatalogSource source = CatalogSource::Application);

    // Locations of a key in every registered catalog; an unknown key gives an empty list.
    static AsyncOperationHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(
        const std::string& key, AssetKind type = AssetKind::Any);

    // Bytes of the remote bundles not yet cached, each bundle counted once (the sum saturates at
    // the largest 64-bit count). The key form fails
    // with InvalidKeyException when nothing answers the key.
    static AsyncOperationHandle<std::int64_t> GetDownloadSizeAsync(const std::string& key);
    static AsyncOperationHandle<std::int64_t> GetDownloadSizeAsync(const std::vector<ResourceLocation>& locations);
    // Downloads those bundles into the cache; the download status counts their bytes.
    static AsyncOperationHandle<> DownloadDependenciesAsync(const std::string& key, bool autoReleaseHandle = false);
    static AsyncOperationHandle<> DownloadDependenciesAsync(const std::vector<ResourceLocation>& locations,
                                                            bool autoReleaseHandle = false);

    // One asset: the first location of the key with a matching kind.
    static AsyncOperationHandle<ObjectPtr> LoadAssetAsync(const std::string& key, AssetKind type = AssetKind::Any);
    static AsyncOperationHandle<ObjectPtr> LoadAssetAsync(const ResourceLocation& location);
    template <class T>
    static AsyncOperationHandle<std::shared_ptr<T>> LoadAssetAsync(const std::string& key) {
        return LoadAssetAsync(key, AssetKindOf<T>).template Convert<std::shared_ptr<T>>();
    }
    // Every asset of the key or label, in catalog order, as one list; fails when one fails.
    static AsyncOperationHandle<ObjectList> LoadAssetsAsync(const std::string& key, AssetKind type = AssetKind::Any);

    // Builds the scene document at the key through engine::SceneManager. Single mode makes the
    // scene active; Additive mode does when activateOnLoad is set. Priority is accepted and
    // not used (loads run one at a time).
    static AsyncOperationHandle<SceneInstance> LoadSceneAsync(const std::string& key,
                                                              engine::LoadSceneMode mode = engine::LoadSceneMode::Single,
                                                              bool activateOnLoad = true, int priority = 100);
    // Unloads a scene of LoadSceneAsync; with autoReleaseHandle its load handle is released.
    static AsyncOperationHandle<SceneInstance> UnloadSceneAsync(const SceneInstance& scene,
                                                                bool autoReleaseHandle = true);

    // One holder less; an invalid handle is ignored.
    static void Release(const detail::HandleBase& handle);

    // The cache downloads go to.
    [[nodiscard]] static BundleCache& Cache();
    // Removes every cached bundle version no registered catalog names, and the partial files
    // of downloads that are not running (left by an interrupted run). Fails (removing nothing)
    // when no catalog is registered.
    static AsyncOperationHandle<bool> CleanBundleCache();
    // Assets are freed when their last holder lets go; this drops the bookkeeping of loads
    // nothing holds any more.
    static void UnloadUnusedAssets();

    // Tests: forgets catalogs, loads, settings and the initialisation.
    static void Reset();
};

}  // namespace assets
