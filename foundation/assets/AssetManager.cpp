#include "foundation/assets/AssetManager.h"

#include "foundation/text/StringFormat.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AssetExceptions.h"
#include "platform/assets/AssetPath.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/RuntimeProperties.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/core/Application.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Time.h"
#include "platform/core/Wait.h"
#include "platform/net/UrlForLog.h"
#include "platform/net/WebRequest.h"

namespace Project {
namespace {

using assets::Addressables;
using assets::AsyncOperationStatus;
using Morvant::Utility::StringFormat;

constexpr const char* kTag = "AssetManager";
constexpr double kProgressDelaySeconds = AssetManager::OnProgressDelayTime / 1000.0;

// The wait between two progress reports: the report delay in real time, cut short when the
// operation ends, so its end is taken up at the next frame rather than at the next report.
engine::WaitUntil NextProgressReport(std::function<bool()> ended) {
    const double due = engine::Time::realtimeSinceStartup() + kProgressDelaySeconds;
    return engine::WaitUntil([ended = std::move(ended), due] { return ended() || engine::Time::realtimeSinceStartup() >= due; });
}

}  // namespace

std::string AssetManager::RuntimePath;

std::string AssetManager::Version() {
    if (RuntimePath.empty()) return "None";
    return RuntimePath.substr(RuntimePath.rfind('/') + 1);
}

std::string AssetManager::CatalogFileURL() { return RuntimePath + "/" + CatalogFileName; }

std::string AssetManager::CatalogFilePersistentDataPath() {
    return engine::Application::persistentDataPath() + "/" + CatalogFileName;
}

void AssetManager::Awake() {
    // The engine has no save or unload-unused flags for scene objects: the service's object is
    // kept across scene loads by Singleton, and loaded assets are held by their handles.
    assets::RuntimeProperties::Set(RuntimePathProperty, [] { return RuntimePath; });
    auto init = Addressables::InitializeAsync();
    init.WaitForCompletion();
    Addressables::Release(init);
    atlasRequested_ = assets::SpriteAtlasManager::SubscribeAtlasRequested(
        [self = engine::Ref<AssetManager>(this)](const std::string& tag, const assets::SpriteAtlasManager::AtlasCallback& callback) {
            if (self) self->OnAtlasRequested(tag, callback);
        });
    // Templates naming other templates by address load them here, blocking; the referring
    // template holds what it got.
    engine::ObjectTemplate::SetAssetResolver(
        [self = engine::Ref<AssetManager>(this)](std::string_view address) -> std::shared_ptr<engine::ObjectTemplate> {
            if (!self) return nullptr;
            return std::dynamic_pointer_cast<engine::ObjectTemplate>(
                self->LoadAsset(std::string(address), assets::AssetKind::ObjectTemplate));
        });
}

void AssetManager::OnDestroyed() {
    atlasRequested_.Reset();
    engine::ObjectTemplate::SetAssetResolver(nullptr);
    ReleaseAll();
    Singleton::OnDestroyed();
}

// ---- catalog ----

engine::Task<void> AssetManager::UpdateCatalog(std::string cdnUrl, SuccessCallback onSuccess, MessageCallback onFailed,
                                               bool cleanCache) {
    RuntimePath = std::move(cdnUrl);
    engine::Ref<AssetManager> self(this);
    engine::Task<bool> update = UpdateCatalog(std::move(onSuccess), std::move(onFailed));
    const bool updated = co_await update;
    if (cleanCache && updated && self) {
        engine::Task<void> clean = self->CleanBundleCache();
        co_await clean;
    }
}

engine::Task<bool> AssetManager::UpdateCatalog(SuccessCallback onSuccess, MessageCallback onFailed) {
    engine::Ref<AssetManager> self(this);
    net::WebRequest request = net::WebRequest::Get(CatalogFileURL());
    request.SetTimeout(CatalogFileRequestTimeout);
    engine::Task<net::WebResponse> sending = request.SendWebRequest();
    const net::WebResponse response = co_await sending;
    if (!response.succeeded()) {
        engine::Debug::LogError("[AssetManager] Failed on GET catalog file from " + net::UrlForLog(response.url) + ": " +
                                response.error);
        if (onFailed) onFailed(response.error);
        co_return false;
    }
    const std::string body = response.downloadHandler.text();
    // A body that is no catalog must not replace the saved one.
    try {
        (void)assets::ContentCatalog::Parse(body);
    } catch (const std::exception& e) {
        engine::Debug::LogError(StringFormat::Format("[{0}] Failed on load catalog file from {1}: {2}", kTag,
                                                     net::UrlForLog(response.url), std::string(e.what())));
        if (onFailed) onFailed(e.what());
        co_return false;
    }
    try {
        assets::WriteFileAtomically(CatalogFilePersistentDataPath(), body);
    } catch (const std::exception& e) {
        engine::Debug::LogError(StringFormat::Format("[{0}] Failed on writing catalog file: {1}", kTag, std::string(e.what())));
        if (onFailed) onFailed(e.what());
        co_return false;
    }
    if (!self) co_return false;
    engine::Task<bool> install = self->InitializeLocalCatalog(std::move(onSuccess), std::move(onFailed));
    co_return co_await install;
}

engine::Task<bool> AssetManager::InitializeLocalCatalog(SuccessCallback onSuccess, MessageCallback onFailed) {
    // Load first, then drop the other catalogs: a failed load leaves the registered ones.
    const auto previous = Addressables::ResourceLocators();
    const std::string path = CatalogFilePersistentDataPath();
    // The saved catalog came from the network: its bundles are remote or cached, never local files.
    auto handle = Addressables::LoadContentCatalogAsync(path, false, assets::CatalogSource::Network);
    engine::Task<void> done = handle.Task();
    co_await done;
    if (handle.Status() == AsyncOperationStatus::Succeeded) {
        const auto installed = handle.Result();
        for (const auto& locator : previous)
            if (locator != installed) Addressables::RemoveResourceLocator(locator);
        Addressables::Release(handle);
        if (onSuccess) onSuccess();
        co_return true;
    }
    const std::exception_ptr error = handle.OperationException();
    engine::Debug::LogError(StringFormat::Format("[{0}] Failed on load catalog file from {1}: {2}", kTag, path, engine::ExceptionMessage(error)));
    Addressables::Release(handle);
    if (onFailed) onFailed(engine::ExceptionMessage(error));
    co_return false;
}

engine::Task<void> AssetManager::CleanBundleCache() {
    auto handle = Addressables::CleanBundleCache();
    engine::Task<void> done = handle.Task();
    co_await done;
    if (handle.Status() != AsyncOperationStatus::Succeeded)
        engine::Debug::LogWarning(
            StringFormat::Format("[{0}] Failed on clean bundle cache: {1}", kTag, engine::ExceptionMessage(handle.OperationException())));
    Addressables::Release(handle);
}

void AssetManager::ClearCaching() { Addressables::Cache().ClearCache(); }

// ---- download sizes and downloads ----

std::int64_t AssetManager::GetDownloadSize(const std::string& key, ErrorCallback onFailed) {
    auto lookup = Addressables::LoadResourceLocationsAsync(key);
    lookup.WaitForCompletion();
    if (lookup.Status() != AsyncOperationStatus::Succeeded) {
        const auto error = lookup.OperationException();
        Addressables::Release(lookup);
        if (onFailed) onFailed(error);
        return 0;
    }
    const auto locations = lookup.Result();
    Addressables::Release(lookup);
    if (locations.empty()) return 0;
    auto size = Addressables::GetDownloadSizeAsync(locations);
    size.WaitForCompletion();
    if (size.Status() != AsyncOperationStatus::Succeeded) {
        const auto error = size.OperationException();
        engine::Debug::LogWarning(StringFormat::Format("[{0}] Failed on GetDownloadSizeAsync: {1}", kTag, engine::ExceptionMessage(error)));
        Addressables::Release(size);
        if (onFailed) onFailed(error);
        return 0;
    }
    const std::int64_t bytes = size.Result();
    Addressables::Release(size);
    return bytes;
}

engine::Task<std::int64_t> AssetManager::GetDownloadSizeAsync(std::string key, SizeCallback onSuccess, ErrorCallback onFailed) {
    auto lookup = Addressables::LoadResourceLocationsAsync(key);
    engine::Task<void> looked = lookup.Task();
    co_await looked;
    if (lookup.Status() != AsyncOperationStatus::Succeeded) {
        const auto error = lookup.OperationException();
        Addressables::Release(lookup);
        if (onFailed) onFailed(error);
        co_return 0;
    }
    const auto locations = lookup.Result();
    Addressables::Release(lookup);
    if (locations.empty()) {
        if (onSuccess) onSuccess(0);
        co_return 0;
    }
    auto size = Addressables::GetDownloadSizeAsync(locations);
    engine::Task<void> sized = size.Task();
    co_await sized;
    if (size.Status() == AsyncOperationStatus::Succeeded) {
        const std::int64_t bytes = size.Result();
        Addressables::Release(size);
        if (onSuccess) onSuccess(bytes);
        co_return bytes;
    }
    const auto error = size.OperationException();
    engine::Debug::LogWarning(StringFormat::Format("[{0}] Failed on GetDownloadSizeAsync: {1}", kTag, engine::ExceptionMessage(error)));
    Addressables::Release(size);
    if (onFailed) onFailed(error);
    co_return 0;
}

engine::Task<void> AssetManager::DownloadAsync(std::string key, DownloadProgressCallback onProgress, SuccessCallback onSuccess,
                                               MessageCallback onFailed) {
    auto handle = Addressables::DownloadDependenciesAsync(key, false);
    if (!onProgress) {
        engine::Task<void> done = handle.Task();
        co_await done;
    } else {
        while (!handle.IsDone()) {
            const auto status = handle.GetDownloadStatus();
            onProgress(status.DownloadedBytes, status.TotalBytes);
            engine::WaitUntil next = NextProgressReport([&handle] { return handle.IsDone(); });
            co_await next;
        }
    }
    if (handle.Status() == AsyncOperationStatus::Succeeded) {
        Addressables::Release(handle);
        if (onSuccess) onSuccess();
        co_return;
    }
    const std::string message = engine::ExceptionMessage(handle.OperationException());
    engine::Debug::LogWarning(StringFormat::Format("[{0}] Failed on downloading {1}: {2}", kTag, key, message));
    Addressables::Release(handle);
    if (onFailed) onFailed(message);
}

// ---- scenes ----

engine::Task<assets::SceneInstance> AssetManager::LoadSceneAsync(std::string key, engine::LoadSceneMode mode, bool activeOnLoad) {
    auto handle = Addressables::LoadSceneAsync(key, mode, activeOnLoad, 100);
    engine::Task<void> done = handle.Task();
    co_await done;
    co_return handle.Result();
}

void AssetManager::UnloadScene(const assets::SceneInstance& sceneInstance) {
    auto handle = Addressables::UnloadSceneAsync(sceneInstance, true);
    if (handle.Status() == AsyncOperationStatus::Failed)
        engine::Debug::LogWarning(StringFormat::Format("[{0}] Failed on unloading scene: {1}", kTag,
                                                       engine::ExceptionMessage(handle.OperationException())));
    Addressables::Release(handle);
}

// ---- asset loads ----

void AssetManager::Keep(HandleTable& table, const std::string& key, const assets::detail::HandleBase& handle) {
    if (table.contains(key)) {
        Addressables::Release(handle);  // another load of the key ended first
    } else {
        table.emplace(key, assets::AsyncOperationHandle<>(handle.state()));
    }
}

template <class Result, class StartLoad>
engine::Task<Result> AssetManager::LoadThroughTable(HandleTable AssetManager::*table, std::string key,
                                                    StartLoad startLoad, bool reportAfterEnd,
                                                    const char* failureFormat, ProgressCallback onProgress,
                                                    std::function<void(const Result&)> onLoaded,
                                                    ErrorCallback onFailed) {
    if (const auto cached = (this->*table).find(key); cached != (this->*table).end()) {
        Result assets = cached->second.template Convert<Result>().Result();
        if (onLoaded) onLoaded(assets);
        co_return assets;
    }
    engine::Ref<AssetManager> self(this);
    auto handle = startLoad();
    if (!onProgress) {
        engine::Task<void> done = handle.Task();
        co_await done;
    } else {
        while (true) {
            const bool done = handle.IsDone();
            if (done && !reportAfterEnd) break;
            onProgress(handle.PercentComplete());
            if (done) break;
            engine::WaitUntil next = NextProgressReport([&handle] { return handle.IsDone(); });
            co_await next;
        }
    }
    Result result = handle.Result();
    if (handle.Status() == AsyncOperationStatus::Succeeded) {
        if (self) {
            Keep((*self).*table, key, handle);
        } else {
            Addressables::Release(handle);  // the service is gone: nothing keeps the handle
        }
        if (onLoaded) onLoaded(result);
        co_return result;
    }
    const auto error = handle.OperationException();
    engine::Debug::LogWarning(StringFormat::Format(failureFormat, kTag, key, engine::ExceptionMessage(error)));
    if (onFailed) onFailed(error);
    Addressables::Release(handle);
    co_return result;
}

// The one-asset load reports progress once more after its load has ended; the list load
// makes no report once its load is done.
engine::Task<AssetManager::ObjectPtr> AssetManager::LoadAssetObjectAsync(std::string key, assets::AssetKind kind,
                                                                         ProgressCallback onProgress,
                                                                         std::function<void(const ObjectPtr&)> onLoaded,
                                                                         ErrorCallback onFailed) {
    const auto start = [key, kind] { return Addressables::LoadAssetAsync(key, kind); };
    return LoadThroughTable<ObjectPtr>(&AssetManager::singleAssetHandles, std::move(key), start, true,
                                       "[{0}] Failed on loading asset {1}: {2}", std::move(onProgress),
                                       std::move(onLoaded), std::move(onFailed));
}

engine::Task<AssetManager::ObjectList> AssetManager::LoadAssetObjectsAsync(std::string key, assets::AssetKind kind,
                                                                           ProgressCallback onProgress,
                                                                           std::function<void(const ObjectList&)> onLoaded,
                                                                           ErrorCallback onFailed) {
    const auto start = [key, kind] { return Addressables::LoadAssetsAsync(key, kind); };
    return LoadThroughTable<ObjectList>(&AssetManager::multipleAssetHandles, std::move(key), start, false,
                                        "[{0}] Failed on loading assets {1}: {2}", std::move(onProgress),
                                        std::move(onLoaded), std::move(onFailed));
}

AssetManager::ObjectPtr AssetManager::LoadAsset(const std::string& key, assets::AssetKind kind) {
    if (const auto cached = singleAssetHandles.find(key); cached != singleAssetHandles.end())
        return cached->second.Convert<ObjectPtr>().Result();
    auto handle = Addressables::LoadAssetAsync(key, kind);
    try {
        handle.WaitForCompletion();  // throws when it cannot complete, e.g. a template naming itself
    } catch (...) {
        Addressables::Release(handle);
        throw;
    }
    if (handle.Status() != AsyncOperationStatus::Succeeded) {
        engine::Debug::LogWarning(StringFormat::Format("[{0}] Failed on loading asset {1}: {2}", kTag, key,
                                                       engine::ExceptionMessage(handle.OperationException())));
        Addressables::Release(handle);
        return nullptr;
    }
    ObjectPtr asset = handle.Result();
    Keep(singleAssetHandles, key, handle);
    return asset;
}

void AssetManager::OnAtlasRequested(const std::string& name, const assets::SpriteAtlasManager::AtlasCallback& callback) {
    const std::string address = engine::ToLowerAscii("SpriteAtlas/" + name + ".spriteatlas");
    auto atlas = std::dynamic_pointer_cast<assets::SpriteAtlas>(LoadAsset(address, assets::AssetKind::SpriteAtlas));
    if (callback) callback(std::move(atlas));
}

// ---- releases ----

void AssetManager::ReleaseCachedHandles(HandleTable& table, const std::string& key) {
    const auto found = table.find(key);
    if (found == table.end()) return;
    Addressables::Release(found->second);
    table.erase(found);
}

void AssetManager::ReleaseAllCachedHandles(HandleTable& table) {
    for (auto& [key, handle] : table) Addressables::Release(handle);
    table.clear();
}

void AssetManager::Release(const std::string& key) {
    ReleaseCachedHandles(singleAssetHandles, key);
    ReleaseCachedHandles(multipleAssetHandles, key);
}

void AssetManager::ReleaseAll() {
    ReleaseAllCachedHandles(singleAssetHandles);
    ReleaseAllCachedHandles(multipleAssetHandles);
    Addressables::UnloadUnusedAssets();
}

}  // namespace Project
