#include "platform/assets/Addressables.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/assets/AssetExceptions.h"
#include "platform/assets/AssetPath.h"
#include "platform/assets/BundleFetcher.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Scene.h"

namespace assets {
namespace {

using detail::OperationState;
using StatePtr = std::shared_ptr<OperationState>;

struct SceneRecord {
    engine::Scene* scene = nullptr;
    StatePtr load;
};

struct State {
    AddressablesSettings settings;
    bool initialized = false;
    Addressables::LocatorPtr builtIn;
    std::vector<Addressables::LocatorPtr> locators;
    std::shared_ptr<BundleCache> cache;
    std::map<std::string, std::weak_ptr<OperationState>> assetLoads;
    std::vector<SceneRecord> scenes;
};

State& Shared() {
    static State state;
    return state;
}

std::shared_ptr<BundleCache> CachePtr() {
    State& state = Shared();
    if (!state.cache) {
        auto folder = state.settings.cacheFolder.empty()
                          ? std::filesystem::path(engine::Application::persistentDataPath()) / "bundle-cache"
                          : state.settings.cacheFolder;
        state.cache = std::make_shared<BundleCache>(std::move(folder));
    }
    return state.cache;
}

StatePtr NewOperation(std::string name) {
    auto op = std::make_shared<OperationState>();
    op->name = std::move(name);
    return op;
}

template <class T = void>
AsyncOperationHandle<T> HandleOf(const StatePtr& op) {
    return AsyncOperationHandle<T>(op);
}

template <class T>
AsyncOperationHandle<T> Failed(std::string name, std::exception_ptr error, std::any value = {}) {
    auto op = NewOperation(std::move(name));
    op->Fail(std::move(error), std::move(value));
    return HandleOf<T>(op);
}

std::exception_ptr Error(const std::string& message) { return std::make_exception_ptr(OperationException(message)); }

std::exception_ptr NoLocation(const std::string& key, AssetKind type) {
    const std::string what = type == AssetKind::Any ? "location" : std::string(AssetKindName(type));
    return std::make_exception_ptr(InvalidKeyException("No " + what + " answers the key \"" + key + "\""));
}

std::vector<ResourceLocation> Locate(const std::string& key, AssetKind type) {
    std::vector<ResourceLocation> out;
    for (const auto& locator : Shared().locators) locator->Locate(key, type, out);
    return out;
}

// The asset's name: the address's last segment without its extension.
std::string AssetName(const std::string& address) {
    std::string name = address.substr(address.rfind('/') + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

bool NeedsDownload(const ResourceLocation& bundle) { return BundleFetcher::NeedsDownload(bundle, *CachePtr()); }

void FetchBundle(const ResourceLocation& bundle, const std::shared_ptr<TransferProgress>& progress,
                 BundleFetcher::BytesCallback done) {
    BundleFetcher::Fetch(bundle, CachePtr(), Shared().settings.bundleRequestTimeoutSeconds, progress, std::move(done));
}

void DownloadBundle(const ResourceLocation& bundle, const std::shared_ptr<TransferProgress>& progress,
                    BundleFetcher::DoneCallback done) {
    BundleFetcher::Download(bundle, CachePtr(), Shared().settings.bundleRequestTimeoutSeconds, progress, std::move(done));
}

Addressables::ObjectPtr BuildAsset(const ResourceLocation& location, const std::string& bytes) {
    const std::string name = AssetName(location.primaryKey);
    switch (location.resourceType) {
        case AssetKind::TextAsset: return std::make_shared<TextAsset>(name, bytes);
        case AssetKind::SpriteAtlas: return SpriteAtlas::FromJson(name, bytes);
        case AssetKind::AudioClip: return AudioClip::FromJson(name, bytes);
        case AssetKind::ObjectTemplate: return engine::ObjectTemplate::FromJson(bytes);
        default: break;
    }
    throw OperationException("\"" + location.primaryKey + "\" is a " + std::string(AssetKindName(location.resourceType)) +
                             ", not an asset to load");
}

std::string LoadKey(const ResourceLocation& location) {
    const ResourceLocation& bundle = location.dependencies.front();
    return location.primaryKey + '\n' + std::string(AssetKindName(location.resourceType)) + '\n' + bundle.internalId +
           '\n' + bundle.data->hash;
}

StatePtr StartLocationLoad(const ResourceLocation& location) {
    State& state = Shared();
    const std::string key = LoadKey(location);
    if (const auto found = state.assetLoads.find(key); found != state.assetLoads.end()) {
        if (auto live = found->second.lock(); live && live->referenceCount > 0) {
            live->Acquire();
            return live;
        }
    }
    auto op = NewOperation("LoadAsset " + location.primaryKey);
    state.assetLoads[key] = op;
    std::weak_ptr<OperationState> weak = op;
    op->onRelease.push_back([key, weak] {
        auto& loads = Shared().assetLoads;
        if (const auto found = loads.find(key); found != loads.end() && found->second.lock() == weak.lock())
            loads.erase(found);
    });
    auto progress = std::make_shared<TransferProgress>();
    op->progressOf = [progress] { return 0.9f * progress->Status().Percent(); };
    FetchBundle(location.dependencies.front(), progress, [op, location](std::exception_ptr failure, std::string bytes) {
        Addressables::ObjectPtr asset;
        if (!failure) {
            try {
                asset = BuildAsset(location, bytes);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure) {
            op->Fail(failure, Addressables::ObjectPtr());
        } else {
            op->Succeed(std::move(asset));
        }
    });
    return op;
}

// Remote bundles of the locations not yet cached, each once.
std::vector<ResourceLocation> BundlesToDownload(const std::vector<ResourceLocation>& locations) {
    std::vector<ResourceLocation> bundles;
    std::set<std::pair<std::string, std::string>> seen;
    for (const ResourceLocation& location : locations) {
        for (const ResourceLocation& bundle : location.dependencies) {
            if (!bundle.data || !seen.insert({bundle.data->bundleName, bundle.data->hash}).second) continue;
            if (NeedsDownload(bundle)) bundles.push_back(bundle);
        }
    }
    return bundles;
}

bool SceneIsLoaded(const engine::Scene* scene) {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        if (engine::SceneManager::GetSceneAt(i) == scene) return scene->isLoaded();
    return false;
}

}  // namespace

void Addressables::Configure(AddressablesSettings settings) {
    State& state = Shared();
    state.settings = std::move(settings);
    state.cache.reset();
}

const AddressablesSettings& Addressables::settings() { return Shared().settings; }

AsyncOperationHandle<Addressables::LocatorPtr> Addressables::InitializeAsync() {
    State& state = Shared();
    if (state.initialized || state.settings.builtInCatalogPath.empty()) {
        state.initialized = true;
        auto op = NewOperation("InitializeAsync");
        op->Succeed(state.builtIn);
        return HandleOf<LocatorPtr>(op);
    }
    auto load = LoadContentCatalogAsync(state.settings.builtInCatalogPath);
    if (load.Status() == AsyncOperationStatus::Succeeded) {
        state.initialized = true;
        state.builtIn = load.Result();
    }
    return load;
}

bool Addressables::IsInitialized() { return Shared().initialized; }

std::vector<Addressables::LocatorPtr> Addressables::ResourceLocators() { return Shared().locators; }

void Addressables::AddResourceLocator(LocatorPtr locator) {
    if (!locator) return;
    auto& locators = Shared().locators;
    for (auto& existing : locators) {
        if (existing->LocatorId() == locator->LocatorId()) {
            existing = std::move(locator);
            return;
        }
    }
    locators.push_back(std::move(locator));
}

void Addressables::RemoveResourceLocator(const LocatorPtr& locator) {
    auto& locators = Shared().locators;
    locators.erase(std::remove(locators.begin(), locators.end(), locator), locators.end());
}

void Addressables::ClearResourceLocators() { Shared().locators.clear(); }

AsyncOperationHandle<Addressables::LocatorPtr> Addressables::LoadContentCatalogAsync(const std::filesystem::path& path,
                                                                                    bool autoReleaseHandle,
                                                                                    CatalogSource source) {
    auto op = NewOperation("LoadContentCatalog " + path.string());
    try {
        const auto text = ReadWholeFile(path);
        if (!text) throw OperationException("Unable to load content catalog at " + path.string() + ": cannot read the file");
        ContentCatalog catalog;
        try {
            catalog = ContentCatalog::Parse(*text);
        } catch (const CatalogFormatException& e) {
            throw CatalogFormatException("Unable to load content catalog at " + path.string() + ": " + e.what());
        }
        std::error_code error;
        const auto folder = std::filesystem::absolute(path, error).parent_path();
        std::string id = catalog.id;
        auto locator = std::make_shared<const ResourceLocator>(std::move(id), std::move(catalog), folder, source);
        AddResourceLocator(locator);
        op->Succeed(LocatorPtr(locator));
    } catch (...) {
        op->Fail(std::current_exception(), LocatorPtr());
    }
    auto handle = HandleOf<LocatorPtr>(op);
    if (autoReleaseHandle) Release(handle);
    return handle;
}

AsyncOperationHandle<std::vector<ResourceLocation>> Addressables::LoadResourceLocationsAsync(const std::string& key,
                                                                                            AssetKind type) {
    auto op = NewOperation("LoadResourceLocations " + key);
    op->Succeed(Locate(key, type));
    return HandleOf<std::vector<ResourceLocation>>(op);
}

AsyncOperationHandle<std::int64_t> Addressables::GetDownloadSizeAsync(const std::string& key) {
    const auto locations = Locate(key, AssetKind::Any);
    if (locations.empty()) return Failed<std::int64_t>("GetDownloadSize " + key, NoLocation(key, AssetKind::Any), std::int64_t{0});
    return GetDownloadSizeAsync(locations);
}

AsyncOperationHandle<std::int64_t> Addressables::GetDownloadSizeAsync(const std::vector<ResourceLocation>& locations) {
    std::int64_t size = 0;
    for (const ResourceLocation& bundle : BundlesToDownload(locations)) size = BundleFetcher::AddBytes(size, bundle.data->bundleSize);
    auto op = NewOperation("GetDownloadSize");
    op->Succeed(size);
    return HandleOf<std::int64_t>(op);
}

AsyncOperationHandle<> Addressables::DownloadDependenciesAsync(const std::string& key, bool autoReleaseHandle) {
    const auto locations = Locate(key, AssetKind::Any);
    if (locations.empty()) {
        auto handle = Failed<void>("DownloadDependencies " + key, NoLocation(key, AssetKind::Any));
        if (autoReleaseHandle) Release(handle);
        return handle;
    }
    return DownloadDependenciesAsync(locations, autoReleaseHandle);
}

AsyncOperationHandle<> Addressables::DownloadDependenciesAsync(const std::vector<ResourceLocation>& locations,
                                                              bool autoReleaseHandle) {
    auto op = NewOperation("DownloadDependencies");
    auto progress = std::make_shared<TransferProgress>();
    op->downloadStatusOf = [progress] { return progress->Status(); };
    op->progressOf = [progress] { return progress->Status().Percent(); };
    auto handle = HandleOf<>(op);
    if (autoReleaseHandle) op->completed.push_back([handle] { Release(handle); });
    const auto bundles = BundlesToDownload(locations);
    for (const ResourceLocation& bundle : bundles) progress->total = BundleFetcher::AddBytes(progress->total, bundle.data->bundleSize);
    if (bundles.empty()) {
        op->Succeed(true);
        return handle;
    }
    struct Pending {
        std::size_t remaining = 0;
        std::exception_ptr firstFailure;
    };
    auto pending = std::make_shared<Pending>();
    pending->remaining = bundles.size();
    for (const ResourceLocation& bundle : bundles) {
        DownloadBundle(bundle, progress, [op, pending](std::exception_ptr failure) {
            if (failure && !pending->firstFailure) pending->firstFailure = failure;
            if (--pending->remaining > 0) return;
            if (pending->firstFailure) {
                op->Fail(pending->firstFailure, false);
            } else {
                op->Succeed(true);
            }
        });
    }
    return handle;
}

AsyncOperationHandle<Addressables::ObjectPtr> Addressables::LoadAssetAsync(const std::string& key, AssetKind type) {
    const auto locations = Locate(key, type);
    if (locations.empty()) return Failed<ObjectPtr>("LoadAsset " + key, NoLocation(key, type), ObjectPtr());
    return LoadAssetAsync(locations.front());
}

AsyncOperationHandle<Addressables::ObjectPtr> Addressables::LoadAssetAsync(const ResourceLocation& location) {
    if (location.dependencies.empty() || !location.dependencies.front().data)
        return Failed<ObjectPtr>("LoadAsset " + location.primaryKey,
                                 Error("\"" + location.primaryKey + "\" names no bundle"), ObjectPtr());
    return HandleOf<ObjectPtr>(StartLocationLoad(location));
}

AsyncOperationHandle<Addressables::ObjectList> Addressables::LoadAssetsAsync(const std::string& key, AssetKind type) {
    const auto locations = Locate(key, type);
    if (locations.empty()) return Failed<ObjectList>("LoadAssets " + key, NoLocation(key, type), ObjectList());
    auto op = NewOperation("LoadAssets " + key);
    std::vector<AsyncOperationHandle<ObjectPtr>> parts;
    for (const ResourceLocation& location : locations) parts.push_back(LoadAssetAsync(location));
    op->onRelease.push_back([parts] {
        for (const auto& part : parts) Release(part);
    });
    op->progressOf = [parts] {
        float sum = 0.0f;
        for (const auto& part : parts) sum += part.IsValid() ? part.PercentComplete() : 1.0f;
        return sum / static_cast<float>(parts.size());
    };
    auto remaining = std::make_shared<std::size_t>(parts.size());
    std::weak_ptr<OperationState> weak = op;
    for (const auto& part : parts) {
        part.Completed([weak, parts, remaining](const AsyncOperationHandle<ObjectPtr>&) {
            if (--*remaining > 0) return;
            const auto group = weak.lock();
            if (!group) return;
            ObjectList assets;
            for (const auto& each : parts) {
                if (each.Status() != AsyncOperationStatus::Succeeded) {
                    group->Fail(each.OperationException(), ObjectList());
                    return;
                }
                assets.push_back(each.Result());
            }
            group->Succeed(std::move(assets));
        });
    }
    return HandleOf<ObjectList>(op);
}

AsyncOperationHandle<SceneInstance> Addressables::LoadSceneAsync(const std::string& key, engine::LoadSceneMode mode,
                                                                bool activateOnLoad, int /*priority*/) {
    const auto locations = Locate(key, AssetKind::Scene);
    if (locations.empty()) return Failed<SceneInstance>("LoadScene " + key, NoLocation(key, AssetKind::Scene), SceneInstance{});
    const ResourceLocation location = locations.front();
    auto op = NewOperation("LoadScene " + key);
    auto progress = std::make_shared<TransferProgress>();
    op->progressOf = [progress] { return 0.9f * progress->Status().Percent(); };
    std::weak_ptr<OperationState> weak = op;
    FetchBundle(location.dependencies.front(), progress,
                [weak, location, mode, activateOnLoad](std::exception_ptr failure, std::string bytes) {
                    const auto load = weak.lock();
                    if (!load || load->referenceCount <= 0) return;  // released before it ended
                    engine::Scene* scene = nullptr;
                    if (!failure) {
                        try {
                            scene = engine::SceneManager::LoadSceneFromJson(AssetName(location.primaryKey), bytes, mode);
                            if (activateOnLoad && mode == engine::LoadSceneMode::Additive)
                                engine::SceneManager::SetActiveScene(scene);
                        } catch (...) {
                            failure = std::current_exception();
                        }
                    }
                    if (failure) {
                        load->Fail(failure, SceneInstance{});
                        return;
                    }
                    Shared().scenes.push_back({scene, load});
                    load->onRelease.push_back([scene] {
                        auto& scenes = Shared().scenes;
                        scenes.erase(std::remove_if(scenes.begin(), scenes.end(),
                                                    [scene](const SceneRecord& r) { return r.scene == scene; }),
                                     scenes.end());
                    });
                    load->Succeed(SceneInstance{scene});
                });
    return HandleOf<SceneInstance>(op);
}

AsyncOperationHandle<SceneInstance> Addressables::UnloadSceneAsync(const SceneInstance& instance, bool autoReleaseHandle) {
    auto& scenes = Shared().scenes;
    const auto record = std::find_if(scenes.begin(), scenes.end(),
                                     [&](const SceneRecord& r) { return instance.scene && r.scene == instance.scene; });
    if (record == scenes.end() || !SceneIsLoaded(instance.scene))
        return Failed<SceneInstance>("UnloadScene", Error("The scene was not loaded through the asset system or is gone"),
                                     instance);
    const StatePtr load = record->load;
    auto op = NewOperation("UnloadScene " + instance.scene->name());
    engine::SceneManager::UnloadScene(instance.scene);
    if (autoReleaseHandle) {
        load->Release();
    } else {
        scenes.erase(std::find_if(scenes.begin(), scenes.end(),
                                  [&](const SceneRecord& r) { return r.scene == instance.scene; }));
    }
    op->Succeed(instance);
    return HandleOf<SceneInstance>(op);
}

void Addressables::Release(const detail::HandleBase& handle) {
    if (handle.IsValid()) handle.state()->Release();
}

BundleCache& Addressables::Cache() { return *CachePtr(); }

AsyncOperationHandle<bool> Addressables::CleanBundleCache() {
    const auto& locators = Shared().locators;
    if (locators.empty())
        return Failed<bool>("CleanBundleCache", Error("No content catalog is registered; the bundle cache is left as it is"), false);
    std::set<std::pair<std::string, std::string>> keep;
    for (const auto& locator : locators)
        for (const CatalogEntry& entry : locator->catalog().entries) keep.insert({entry.file, entry.hash});
    CachePtr()->RemoveAllExcept(keep);
    CachePtr()->RemovePartialDownloads();
    auto op = NewOperation("CleanBundleCache");
    op->Succeed(true);
    return HandleOf<bool>(op);
}

void Addressables::UnloadUnusedAssets() {
    auto& loads = Shared().assetLoads;
    std::erase_if(loads, [](const auto& entry) {
        const auto live = entry.second.lock();
        return !live || live->referenceCount <= 0;
    });
}

void Addressables::Reset() {
    State& state = Shared();
    state.settings = {};
    state.initialized = false;
    state.builtIn.reset();
    state.locators.clear();
    state.cache.reset();
    state.assetLoads.clear();
    state.scenes.clear();
}

}  // namespace assets
