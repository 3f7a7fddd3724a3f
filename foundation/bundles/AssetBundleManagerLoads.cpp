/*
 * Loads assets and scenes by address, shares each loaded asset between its callers through counted
 * records, and releases them. The LoadAssetAsync overloads lead to LoadAsync, which answers from
 * loadedAssets, joins a load already running through registerOnLoaded, or starts a new one.
 * Records can also be set aside in decryptLoadedAssets, so that a fresh set can be loaded before
 * ReleaseDecrypt drops the old one. Scenes take a separate routine and leave no record.
 */
#include "foundation/bundles/AssetBundleManager.h"
#include "foundation/text/StringFormat.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"

namespace Project {
namespace {

using assets::Addressables;
using assets::AsyncOperationStatus;

// The simulated progress of a load: from 0.01 up by 0.02 per frame while at most 0.85.
constexpr float kProgressStart = 0.01f;
constexpr float kProgressStep = 0.02f;
constexpr float kProgressHold = 0.85f;

}  // namespace

void AssetBundleManager::LoadAssetAsync(const std::string& id, ProgressCallback onProgress, LoadedCallback onLoaded,
                                        LoadFailedCallback onLoadFailed) {
    (void)LoadAsync(id, std::move(onProgress), std::move(onLoaded), std::move(onLoadFailed));
}

void AssetBundleManager::LoadAssetAsync(const assets::AssetReference& assetReference, ProgressCallback onProgress,
                                        LoadedCallback onLoaded, LoadFailedCallback onLoadFailed) {
    // A reference that resolves to no location gives an empty address, which LoadAsync answers
    // through the failure callback.
    LoadAssetAsync(GetAddressFromAssetReference(assetReference), std::move(onProgress), std::move(onLoaded),
                   std::move(onLoadFailed));
}

void AssetBundleManager::LoadAssetAsync(const std::string& id, const std::string& /*label*/, ProgressCallback onProgress,
                                        LoadedCallback onLoaded, LoadFailedCallback onLoadFailed) {
    // The label plays no part in the lookup; the asset is found by id alone.
    LoadAssetAsync(id, std::move(onProgress), std::move(onLoaded), std::move(onLoadFailed));
}

std::string AssetBundleManager::GetAddressFromAssetReference(const assets::AssetReference& assetReference) {
    auto lookup = Addressables::LoadResourceLocationsAsync(assetReference.RuntimeKey);
    // Blocks the caller until the lookup has finished, so resolving a reference is synchronous
    // even when the load that follows is not.
    lookup.WaitForCompletion();
    const auto locations = lookup.Result();
    Addressables::Release(lookup);
    return locations.empty() ? std::string() : locations.front().primaryKey;
}

// Takes one of three paths for a non-empty id. A record with an asset answers at once, a record
// with a valid handle but no asset queues the callbacks for the running load, and anything else
// starts a load and waits for it frame by frame.
engine::Task<void> AssetBundleManager::LoadAsync(std::string id, ProgressCallback onProgress, LoadedCallback onLoaded,
                                                 LoadFailedCallback onLoadFailed) {
    if (id.empty()) {
        // Nothing to load: the caller learns it through its failure callback.
        if (onLoadFailed) onLoadFailed(nullptr);
        co_return;
    }
    // Records and waiting callbacks are keyed by the lower-case address, so ids that differ only
    // in ASCII case share one record.
    const std::string address = engine::ToLowerAscii(std::move(id));
    std::shared_ptr<Record> record;
    if (auto* found = loadedAssets.get(address)) {
        record = *found;
        if (!record) {
            loadedAssets.erase(address);
        } else if (!record->IsRelease && record->Asset) {
            ++record->RefCount;
            if (onProgress) onProgress(1.0f);
            if (onLoaded) onLoaded(record->Asset);
            co_return;
        } else if (!record->IsRelease && record->Handle.IsValid()) {
            // A joining caller is counted now, and its callbacks run when the first caller's load
            // ends. Its progress callback is not kept, so it hears only the outcome.
            Pending& pending = registerOnLoaded[address];
            pending.loaded.push_back(std::move(onLoaded));
            pending.failed.push_back(std::move(onLoadFailed));
            ++record->RefCount;
            co_return;
        } else if (!record->IsRelease) {
            // What a failed load left: it is tried again.
            engine::Debug::Log("AsyncOperationHandle invalid: " + address);
        }
    }
    auto handle = Addressables::LoadAssetAsync(address);
    float progress = kProgressStart;
    // An existing record is refilled in place, so holders of the shared pointer see the new handle
    // and the map entry needs no change.
    if (record) {
        record->Address = address;
        record->Handle = handle;
        record->Asset = nullptr;
        record->IsRelease = false;
    } else {
        record = std::make_shared<Record>(address, handle);
        loadedAssets.set(address, record);
    }
    // The manager may be gone after a wait, so members are reached through self and only after
    // testing it. The record stays usable because this coroutine holds its own shared pointer.
    engine::Ref<AssetBundleManager> self(this);
    while (handle.IsValid() && !handle.IsDone()) {
        // The first reported value is 0.03, since the step comes before the report. The limit is
        // tested before adding, so the value can settle slightly above 0.85; 1.0 is reported only
        // on success.
        if (progress <= kProgressHold) progress += kProgressStep;
        if (onProgress) onProgress(progress);
        engine::NextFrame next;
        co_await next;
    }
    // A forced release while the load ran leaves the record without its handle.
    const bool succeeded = handle.IsValid() && handle.Status() == AsyncOperationStatus::Succeeded;
    // The waiting callbacks are moved out before any callback runs, so a callback that requests
    // the same address again cannot change the lists being walked below.
    Pending waiting;
    if (self) {
        if (auto* joined = self->registerOnLoaded.get(address)) {
            waiting = std::move(*joined);
            self->registerOnLoaded.erase(address);
        }
    }
    if (!succeeded) {
        // The record stays in loadedAssets without an asset after a failure.
        record->Asset = nullptr;
        if (onLoadFailed) onLoadFailed(nullptr);
        Addressables::Release(handle);
        for (const auto& failed : waiting.failed)
            if (failed) failed(nullptr);
        co_return;
    }
    record->Asset = handle.Result();
    // The starting caller is counted only here, on success, while joiners were counted on arrival:
    // a new record with two joiners goes from 2 to 3.
    ++record->RefCount;
    if (onProgress) onProgress(1.0f);
    if (onLoaded) onLoaded(record->Asset);
    for (const auto& loaded : waiting.loaded)
        if (loaded) loaded(record->Asset);
}

// The id is matched as given, so it has to be in the lower-case form that LoadAsync stores. The
// entry leaves the map only once its record is marked released; until then it stays for the
// remaining users.
void AssetBundleManager::ReleaseLoadedCache(const std::string& id, bool force) {
    if (auto* found = loadedAssets.get(id)) {
        const std::shared_ptr<Record> record = *found;
        if (record) record->Release(force);
        if (!record || record->IsRelease) loadedAssets.erase(id);
    }
    // Callers still waiting for that load are never answered.
    if (auto* pending = registerOnLoaded.get(id)) *pending = Pending{};
}

void AssetBundleManager::ReleaseLoadedCache(const assets::AssetReference& assetReference, bool force) {
    const std::string id = GetAddressFromAssetReference(assetReference);
    if (!id.empty()) ReleaseLoadedCache(id, force);
}

void AssetBundleManager::ForceReleaseAllLoadedCache() {
    for (auto& [address, record] : loadedAssets)
        if (record) record->Release(true);
    loadedAssets.clear();
    ReleaseDecrypt();
}

// Sets the current records aside for ReleaseDecrypt. With clean, the map is emptied and later
// loads build new records beside the old ones. Without it, both containers share the same records,
// so ReleaseDecrypt also releases those still in the map.
void AssetBundleManager::MarkLoadedAssetAsDecrypt(bool clean) {
    engine::Debug::Log(Morvant::Utility::StringFormat::Format("[atlas] decrypt count {0}",
                                                              static_cast<std::int32_t>(loadedAssets.size())));
    for (auto& [address, record] : loadedAssets) decryptLoadedAssets.push_back(record);
    if (clean) loadedAssets.clear();
}

void AssetBundleManager::ReleaseDecrypt() {
    for (const auto& record : decryptLoadedAssets)
        if (record) record->Release(true);
    decryptLoadedAssets.clear();
    engine::Debug::Log("[atlas] ReleaseDecrypt");
}

// The pointer is borrowed and holds only while the record is kept elsewhere. Null means either no
// entry or an empty one.
const AssetBundleManager::Record* AssetBundleManager::FindLoadedRecord(const std::string& id) const {
    const auto* found = loadedAssets.get(id);
    return found ? found->get() : nullptr;
}

// ---- scenes ----

void AssetBundleManager::LoadSceneAsync(const std::string& id, engine::LoadSceneMode mode, ProgressCallback onProgress,
                                        SceneLoadedCallback onLoaded) {
    engine::Routines::Start(*this, LoadSceneRoutine(engine::ToLowerAscii(id), mode, std::move(onProgress),
                                                    std::move(onLoaded)));
}

engine::Routine AssetBundleManager::LoadSceneRoutine(std::string id, engine::LoadSceneMode mode,
                                                     ProgressCallback onProgress, SceneLoadedCallback onLoaded) {
    auto handle = Addressables::LoadSceneAsync(id, mode, true, 100);
    if (!onProgress) {
        // An invalid handle also ends the wait, so a load whose handle is lost cannot keep the
        // routine waiting forever.
        co_await engine::RoutineWaitUntil{[handle] { return !handle.IsValid() || handle.IsDone(); }};
    } else {
        while (handle.IsValid() && !handle.IsDone()) {
            onProgress(handle.PercentComplete());
            co_await engine::NextFrame{};
        }
        // With a progress callback, completion is announced one frame after the loop ends. The
        // loop itself sends no final value of 1.0.
        co_await engine::NextFrame{};
    }
    // Called after a failure too, with the empty scene instance.
    if (onLoaded) onLoaded(handle.IsValid() ? handle.Result() : assets::SceneInstance{});
}

}  // namespace Project
