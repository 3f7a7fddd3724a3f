#include "foundation/bundles/AssetBundleManager.h"

#include <filesystem>

#include "foundation/bundles/AssetBundleSessionHooks.h"
#include "foundation/bundles/AssetBundleUtility.h"
#include "foundation/text/StringFormat.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetExceptions.h"
#include "platform/assets/AssetPath.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/RuntimeProperties.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/FloatToInt.h"
#include "platform/core/PlayerPrefs.h"

namespace Project {
namespace {

using assets::Addressables;
using assets::AsyncOperationStatus;
using Morvant::Utility::StringFormat;

constexpr const char* kCatalogBundleName = "/catalog_cached.bundle";
constexpr const char* kCatalogFileName = "/catalog_cached.json";
constexpr const char* kMaxStageProgress = "maxStageProgress";

void Info(const std::string& message) { engine::Debug::Log(message); }

// Reports a failure of a routine: logged at information level, then passed on.
void Fail(const AssetBundleManager::MessageCallback& onFailed, const std::string& message) {
    Info(message);
    if (onFailed) onFailed(message);
}

bool IsDone(const assets::detail::HandleBase& handle) { return !handle.IsValid() || handle.IsDone(); }

engine::RoutineWaitUntil Until(const assets::detail::HandleBase& handle) {
    return engine::RoutineWaitUntil{[handle] { return IsDone(handle); }};
}

// Whether the player is past the stage from which the second patch label is downloaded. A
// session answer without the statistic counts as no progress.
bool PastDownloadPhase() {
    const auto platform = engine::Application::platform();
    if (platform != engine::RuntimePlatform::Android && platform != engine::RuntimePlatform::IPhonePlayer) return true;
    const auto statistic = AssetBundleSessionHooks::Statistic(kMaxStageProgress);
    if (!statistic) Info(std::string("[bundle] no statistic ") + kMaxStageProgress + ", counted as 0");
    const double value = statistic.value_or(0.0);
    return engine::TruncateToInt(value) >= AssetBundleSessionHooks::DownloadPhaseEvaluator();
}

}  // namespace

// ---- lifecycle ----

void AssetBundleManager::Awake() {
    assets::RuntimeProperties::Set(AssetBundleUtility::RuntimePathProperty, [] { return AssetBundleUtility::RuntimePath; });
    atlasRequested_ = assets::SpriteAtlasManager::SubscribeAtlasRequested(
        [self = engine::Ref<AssetBundleManager>(this)](const std::string& tag, const AtlasCallback& callback) {
            if (self) self->RequestAtlas(tag, callback);
        });
    _cachedSprtieAtlasCallback.clear();
    shouldTriggerCleanCache = false;
}

void AssetBundleManager::OnDestroyed() {
    Singleton::OnDestroyed();
    atlasRequested_.Reset();
}

// ---- initialisation ----

void AssetBundleManager::DoAddressableInit(const std::string& runtimeUrl) {
    if (initializedFlag || isDoInitializing) return;
    if (!runtimeUrl.empty()) AssetBundleUtility::RuntimePath = runtimeUrl;
    initHandler = Addressables::InitializeAsync();
    isDoInitializing = true;
    initHandler.Completed([self = engine::Ref<AssetBundleManager>(this)](const auto&) {
        if (!self) return;
        self->initializedFlag = true;
        self->isDoInitializing = false;
    });
}

// ---- the check ----

void AssetBundleManager::CheckForUpdate(std::string url, SizeCallback onComplete, MessageCallback onFailed,
                                        bool forceUpdate, bool forceRefreshResourceLocator) {
    Info("url " + url);
    AssetBundleUtility::RuntimePath = url;
    engine::Routines::Start(*this, CheckForUpdateRoutine(std::move(url), std::move(onComplete), std::move(onFailed),
                                                         forceUpdate, forceRefreshResourceLocator));
}

void AssetBundleManager::CountPatchLabel(const std::string& label, std::int64_t& total, const char* sizeError, bool debug) {
    auto lookup = Addressables::LoadResourceLocationsAsync(label);
    lookup.WaitForCompletion();
    const auto locations = lookup.Result();
    if (!locations.empty()) {
        patchResourceLoacations.insert(patchResourceLoacations.end(), locations.begin(), locations.end());
        auto size = Addressables::GetDownloadSizeAsync(label);
        size.WaitForCompletion();
        std::int64_t bytes = 0;
        if (size.Status() == AsyncOperationStatus::Succeeded) {
            bytes = size.Result();
            total += bytes;
        } else {
            Info(sizeError);
        }
        if (debug) {
            if (label == PatchLabel)
                Info(StringFormat::Format("[bundle] patch {0}:{1}. download {2}", label,
                                          static_cast<std::int32_t>(locations.size()), bytes));
            else
                Info(StringFormat::Format("[bundle] patch Patch2 :{0}. download {1}",
                                          static_cast<std::int32_t>(locations.size()), bytes));
        }
        Addressables::Release(size);
    }
    Addressables::Release(lookup);
}

engine::Routine AssetBundleManager::CheckForUpdateRoutine(std::string /*url*/, SizeCallback onComplete,
                                                          MessageCallback onFailed, bool updateCatalog,
                                                          bool refreshCatalog) {
    const std::string catalogAddress = AssetBundleUtility::RuntimePath + kCatalogBundleName;
    const std::string localCatalogPath = engine::Application::persistentDataPath() + kCatalogFileName;
    const std::string catalogFailure = StringFormat::Format("download catalog failure.URI:{0} ", catalogAddress);
    alwaysLoadHofix = true;
    if (!std::filesystem::exists(localCatalogPath)) updateCatalog = true;
    if (updateCatalog) {
        Info("[bundle] download catalog " + catalogAddress + " start");
        engine::Task<assets::AssetBundle::Received> receiving = assets::AssetBundle::Receive(catalogAddress);
        co_await receiving;
        const assets::AssetBundle::Received received = receiving.Result();
        if (!received.succeeded()) {
            Fail(onFailed, catalogFailure);
            co_return;
        }
        const auto names = received.bundle->GetAllAssetNames();
        Info(names.empty() ? std::string() : names.front());
        const auto text = names.empty() ? nullptr : received.bundle->LoadTextAsset(names.front());
        // Only a whole, readable catalog replaces the saved one.
        try {
            if (!text) throw assets::OperationException("the bundle holds no text asset");
            (void)assets::ContentCatalog::Parse(text->text());
            assets::WriteFileAtomically(localCatalogPath, text->text());
        } catch (const std::exception& e) {
            received.bundle->Unload(true);
            Info(std::string("[bundle] catalog refused: ") + e.what());
            Fail(onFailed, catalogFailure);
            co_return;
        }
        received.bundle->Unload(true);
        shouldTriggerCleanCache = true;
        refreshCatalog = true;
    }
    if (refreshCatalog) {
        if (initHandler.IsValid()) Addressables::Release(initHandler);
        // Runtime properties are evaluated at each lookup: nothing is cached to clear.
        initHandler = Addressables::InitializeAsync();
        isDoInitializing = true;
        co_await Until(initHandler);
        initializedFlag = true;
        isDoInitializing = false;
        // The new catalog is loaded before the others go, so a failed load leaves them.
        const auto previous = Addressables::ResourceLocators();
        Info("[bundle] load catalog " + localCatalogPath);
        auto load = Addressables::LoadContentCatalogAsync(localCatalogPath, false, assets::CatalogSource::Network);
        co_await Until(load);
        if (load.Status() != AsyncOperationStatus::Succeeded) {
            Info(engine::ExceptionMessage(load.OperationException()));
            Fail(onFailed, StringFormat::Format("loadContentCatalogHandler failure.URI:{0} ", catalogAddress));
            Addressables::Release(load);
            co_return;
        }
        const auto installed = load.Result();
        Addressables::Release(load);
        if (!installed) {
            Fail(onFailed, StringFormat::Format("activeCatalogResourceLocator failure.URI:{0} ", catalogAddress));
            co_return;
        }
        for (const auto& locator : previous)
            if (locator != installed) Addressables::RemoveResourceLocator(locator);
        if (activeCatalogResourceLocator && activeCatalogResourceLocator != installed)
            Addressables::RemoveResourceLocator(activeCatalogResourceLocator);
        activeCatalogResourceLocator = installed;
        Info("update catalog success " + catalogAddress);
        MarkLoadedAssetAsDecrypt(true);
        ClearAtlasStateForNewCatalog();
    }

    co_await engine::RoutineWaitUntil{[] { return Addressables::Cache().ready(); }};
    assets::BundleCache& cache = Addressables::Cache();
    const std::string folder = cache.path().string();
    Info("[addr] cache path is " + folder);
    if (!std::filesystem::exists(cache.path())) {
        std::error_code error;
        std::filesystem::create_directories(cache.path(), error);
        Info("[addr] create path " + folder);
    }
    const std::int64_t occupied = cache.spaceOccupied();
    Info(StringFormat::Format("[addr] current occupied {0} MB", static_cast<float>(occupied / 1024.0 / 1024.0)));
    if (occupied >= CleanCacheThresholdBytes && std::filesystem::exists(cache.path())) {
        Info("[addr] start clean unreference cache");
        co_await engine::RoutineWaitUntil{[] { return Addressables::Cache().ready(); }};
        auto clean = Addressables::CleanBundleCache();
        co_await Until(clean);
        if (clean.Status() != AsyncOperationStatus::Succeeded) {
            Fail(onFailed, StringFormat::Format("clearBundleCacheHandler failure.URI:{0} ", folder));
            Addressables::Release(clean);
            co_return;
        }
        Addressables::Release(clean);
    }

    hasNewHotfixToLoad = false;
    std::int64_t total = 0;
    patchResourceLoacations.clear();
    const bool debug = AssetBundleSessionHooks::Debug();
    CountPatchLabel(PatchLabel, total, "get download size error", debug);
    hasNewHotfixToLoad = true;
    if (PastDownloadPhase()) {
        if (debug) Info("[bundle] need Patch2");
        CountPatchLabel(SecondPatchLabel, total, "get download size  downloadSizeP2Handler error", debug);
    }
    if (debug) {
        Info(StringFormat::Format("[bundle] patch totalSize :{0}", total));
        Info(StringFormat::Format("[bundle] patchResourceLoacations cnt :{0}",
                                  static_cast<std::int32_t>(patchResourceLoacations.size())));
    }
    if (total < 1) {
        patchResourceLoacations.clear();
        if (onComplete) onComplete(0);
        ReleaseDecrypt();
    } else if (onComplete) {
        onComplete(total);
    }
    Info("[bundle] patch end");
}

// ---- the patch download ----

void AssetBundleManager::Download(DownloadUpdateCallback onUpdate, Callback onComplete, MessageCallback onFailed) {
    engine::Routines::Start(*this, DownloadRoutine(std::move(onUpdate), std::move(onComplete), std::move(onFailed)));
}

engine::Routine AssetBundleManager::DownloadRoutine(DownloadUpdateCallback onUpdate, Callback onComplete,
                                                    MessageCallback onFailed) {
    Info("[bundle] download start");
    if (patchResourceLoacations.empty()) {
        Fail(onFailed, "patchResourceLoacations failure is zero.");
        co_return;
    }
    auto handle = Addressables::DownloadDependenciesAsync(patchResourceLoacations, false);
    while (!IsDone(handle)) {
        const auto status = handle.GetDownloadStatus();
        if (onUpdate) onUpdate(status.DownloadedBytes, status.TotalBytes, 0.0f);
        co_await engine::NextFrame{};
    }
    if (!handle.IsValid() || handle.Status() != AsyncOperationStatus::Succeeded) {
        const std::string error = handle.IsValid() ? engine::ExceptionMessage(handle.OperationException()) : std::string();
        Fail(onFailed, StringFormat::Format("Downloads AssetBundle failure {0}.", error));
        Addressables::Release(handle);
        patchResourceLoacations.clear();
        co_return;
    }
    Addressables::Release(handle);
    patchResourceLoacations.clear();
    if (onComplete) onComplete();
    Info("[bundle] download end");
    shouldTriggerCleanCache = true;
    ReleaseDecrypt();
}

// ---- further labels ----

engine::Task<void> AssetBundleManager::DoProcessAdditionalPatchTask(std::string label, DownloadProgressCallback onProgress,
                                                                    Callback onComplete, MessageCallback onFailed) {
    auto lookup = Addressables::LoadResourceLocationsAsync(label);
    engine::Task<void> looked = lookup.Task();
    co_await looked;
    bool failed = false;
    if (!lookup.Result().empty()) {
        auto download = Addressables::DownloadDependenciesAsync(label, false);
        while (!IsDone(download)) {
            if (onProgress) {
                const auto status = download.GetDownloadStatus();
                onProgress(status.DownloadedBytes, status.TotalBytes);
            }
            engine::NextFrame next;
            co_await next;
        }
        if (!download.IsValid() || download.Status() != AsyncOperationStatus::Succeeded) {
            failed = true;
            Fail(onFailed, "downloadDependenciesHandler failure");
        }
        Addressables::Release(download);
    }
    Addressables::Release(lookup);
    // A failed download is not reported as complete, nor is its label marked downloaded.
    if (failed) co_return;
    if (onComplete) onComplete();
    if (curResourceVersion > 0) {
        const std::string key = StringFormat::Format(DOWNLOAD_KEY, label, curResourceVersion);
        engine::PlayerPrefs::SetInt(key, 1);
        Info("[download] DoProcessAdditionalPatchTask key  " + key + " downloaded end");
    }
}

std::int64_t AssetBundleManager::GetDownloadSize(const std::string& label) {
    auto lookup = Addressables::LoadResourceLocationsAsync(label);
    lookup.WaitForCompletion();
    const bool none = lookup.Result().empty();
    Addressables::Release(lookup);
    if (none) return 0;
    auto size = Addressables::GetDownloadSizeAsync(label);
    size.WaitForCompletion();
    const std::int64_t bytes = size.Result();
    Addressables::Release(size);
    return bytes;
}

}  // namespace Project
