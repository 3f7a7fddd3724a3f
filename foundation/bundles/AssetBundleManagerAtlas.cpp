/*
 * Binds sprite atlases to the engine's tag requests and to UI views, keeping one cached atlas, one
 * use count and one list of engine callbacks per atlas id. An engine request stores its callback
 * and starts a load unless the atlas is cached or in processing; a UI view loads the ids that the
 * relation data lists for it and later gives its counts back. Both routes go through
 * ProcessLoadRequestAtlas and end in OnLoadedAtlas, which fills the cache and runs the stored
 * callbacks. SetupAtlasRelationData has to come first for the UI route, since without relation
 * data a view has no atlases to load or release. The variant setting decides the form of the ids,
 * so the maps must be searched with converted ids.
 */
#include <stdexcept>

#include "foundation/bundles/AssetBundleManager.h"
#include "foundation/text/StringFormat.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/Wait.h"

namespace Project {
namespace {

using Morvant::Utility::StringFormat;

constexpr std::string_view kAtlasSuffix = ".spriteatlas";
constexpr std::string_view kVariantSuffix = "_Variant.spriteatlas";

}  // namespace

void AssetBundleManager::AtlasDebug(const std::string& message) const {
    if (enableAtlasDebug) engine::Debug::Log(message);
}

// Replaces each ".spriteatlas" in the id, so "ui/shop.spriteatlas" becomes
// "ui/shop_Variant.spriteatlas"; text without that suffix comes back unchanged. Pass the plain id
// only: a converted one still contains the suffix and would gain a second "_Variant". Case is left
// alone here, so callers lower-case beforehand where they need it.
std::string AssetBundleManager::ConvertAtlasAssetId(const std::string& atlasAssetId) const {
    if (!enableVariant) return atlasAssetId;
    std::string out;
    std::size_t at = 0;
    for (std::size_t found; (found = atlasAssetId.find(kAtlasSuffix, at)) != std::string::npos;
         at = found + kAtlasSuffix.size())
        out.append(atlasAssetId, at, found - at).append(kVariantSuffix);
    return out.append(atlasAssetId, at, std::string::npos);
}

void AssetBundleManager::AddAtlasCallback(const std::string& id, const AtlasCallback& callback) {
    if (!_cachedSprtieAtlasCallback.get(id)) {
        _cachedSprtieAtlasCallback.set(id, {});
        // Counts ids that gain a callback list, not callbacks: three callbacks for one id add 1.
        // An id whose list was cleared counts again at its next callback.
        ++protentialAtlasUnusedAssets;
    }
    _cachedSprtieAtlasCallback.at(id).push_back(callback);
}

void AssetBundleManager::RequestAtlas(const std::string& tag, const AtlasCallback& callback) {
    // Lower-casing comes before the conversion, so a variant id keeps its capital V. These ids are
    // therefore not always the lower-cased address that the asset records use.
    const std::string id = ConvertAtlasAssetId(engine::ToLowerAscii(StringFormat::Format(AtlasAddressFormat, tag)));
    AtlasDebug("[atlas] try collect " + id);
    if (const AtlasPtr* cached = _cachedSpriteAtlas.get(id)) {
        if (callback) {
            // Holds its own pointer, because the callback may change the cache entry. The callback
            // is also stored, so a later reload of this atlas reaches it as well.
            const AtlasPtr atlas = *cached;
            AddAtlasCallback(id, callback);
            AtlasDebug("[atlas] collect -p1- " + id);
            callback(atlas);
        }
        return;
    }
    if (callback) {
        AddAtlasCallback(id, callback);
        AtlasDebug("[atlas] collect -p2- " + id);
    }
    // While a UI view's load of this id is under way, storing the callback is enough: that load
    // runs it through OnLoadedAtlas.
    if (!_uiAtlasInProcessing.contains(id)) (void)ProcessLoadRequestAtlas(id, true, true);
}

// Counts the use, loads the atlas and hands it to OnLoadedAtlas. With isFromAuto the hand-over
// happens inside the load callback; otherwise it happens after the load, and may first wait for
// the engine to ask for the atlas.
engine::Task<void> AssetBundleManager::ProcessLoadRequestAtlas(std::string atlasAssetId, bool increaseRef, bool isFromAuto) {
    const std::string id = std::move(atlasAssetId);
    // A missing id starts at 0. Counting comes before the early return, so a view that finds its
    // atlas cached still holds a use that its release can give back.
    std::int32_t& count = _requestAtlasUsedCnt[id];
    if (increaseRef) {
        ++count;
    } else if (count == 0) {
        // Without increaseRef the count is only raised to at least 1: 0 becomes 1, while 3 stays
        // 3.
        count = 1;
    }
    // Both records are checked because each can be cleared on its own; if either is gone, the
    // atlas is loaded again.
    if (!isFromAuto && _uiAtlasCachedSuccess.contains(id) && _cachedSpriteAtlas.get(id)) co_return;
    _uiAtlasInProcessing.insert(id);
    // The manager may be destroyed while this coroutine is suspended, so self is tested after each
    // wait before any member is used.
    engine::Ref<AssetBundleManager> self(this);
    // Shared between the callback and this coroutine, which reads it after the await. It stays
    // null if no asset arrives or the asset is not a sprite atlas.
    auto loaded = std::make_shared<AtlasPtr>();
    engine::Task<void> load = LoadAsync(id, {}, [self, loaded, id, isFromAuto](const ObjectPtr& asset) {
        *loaded = std::dynamic_pointer_cast<assets::SpriteAtlas>(asset);
        if (!self || !isFromAuto) return;
        self->OnLoadedAtlas(id, *loaded);
        self->AtlasDebug("[atlas] ProcessLoadRequestAtlas  loaded auto " + id + " ");
    }, {});
    co_await load;
    if (!self || isFromAuto) co_return;
    const auto data = self->_atlasRelationData;
    // An atlas that the relation data marks as included in the build skips the wait below. Without
    // relation data, the wait applies.
    if (!data || !data->IsIncluedInBuild(id)) {
        double waited = 0.0;
        while (true) {
            if (!self) co_return;
            const bool hasCallbacks = self->_cachedSprtieAtlasCallback.get(id) != nullptr;
            // Ends the wait once the engine has registered a callback and the atlas is there. A
            // null atlas can't meet this, so a failed load waits out the full TimeouThreshold.
            if (hasCallbacks && *loaded) break;
            // With a threshold of 2.5 and frames of 0.5 seconds, five frames bring waited to 2.5;
            // one more frame passes and the atlas is then handed over without a callback.
            if (waited >= self->TimeouThreshold) {
                if (!*loaded) engine::Debug::LogWarning("[atlas] " + id + " is null");
                if (!hasCallbacks) engine::Debug::LogWarning("[atlas] " + id + " _cachedSprtieAtlasCallback is null");
                engine::Debug::LogWarning("[atlas] ProcessLoadRequestAtlas timeout! force pass " + id);
                engine::NextFrame last;
                co_await last;
                break;
            }
            engine::NextFrame next;
            co_await next;
            waited += engine::Time::deltaTime();
        }
    }
    if (!self) co_return;
    self->OnLoadedAtlas(id, *loaded);
    self->AtlasDebug("[atlas] ProcessLoadRequestAtlas loaded " + id + " ");
    self->_uiAtlasInProcessing.erase(id);
}

void AssetBundleManager::OnLoadedAtlas(const std::string& id, const AtlasPtr& atlas) {
    if (!atlas) {
        engine::Debug::LogError("[atlas] OnLoadedAtlas what?  load atlas fail ? " + id);
        return;
    }
    // An atlas cached earlier stays in place, although the callbacks below receive the one just
    // loaded. The callback list isn't emptied, so these callbacks run again at the next load of
    // the id.
    if (!_cachedSpriteAtlas.get(id)) _cachedSpriteAtlas.set(id, atlas);
    if (const auto* callbacks = _cachedSprtieAtlasCallback.get(id)) {
        const std::vector<AtlasCallback> calls = *callbacks;  // a callback may ask again
        for (const auto& callback : calls)
            if (callback) callback(atlas);
    }
    _uiAtlasCachedSuccess.insert(id);
}

std::optional<std::vector<std::string>> AssetBundleManager::GetUIRelationAtlasNames(const std::string& uiAssetId) const {
    if (!_atlasRelationData) return std::nullopt;
    const std::vector<std::string>* ids = _atlasRelationData->GetUIRelationAtlasIds(uiAssetId);
    if (ids == nullptr) return std::nullopt;
    return *ids;
}

void AssetBundleManager::LoadUIRelationAtlasAsync(const std::string& uiAssetId, ProgressCallback onProgress,
                                                  Callback onLoaded, bool increaseRef) {
    (void)LoadUIRelationAtlasTask(uiAssetId, std::move(onProgress), std::move(onLoaded), increaseRef);
}

// Starts one load per listed atlas and waits for them together. When the relation method is off or
// the view lists no atlases, onLoaded still runs, so callers can rely on it to continue.
engine::Task<void> AssetBundleManager::LoadUIRelationAtlasTask(std::string uiAssetId, ProgressCallback onProgress,
                                                               Callback onLoaded, bool increaseRef) {
    if (!_atlasRelationData || !_atlasRelationData->EnableUIRelationMethod) {
        if (onLoaded) onLoaded();
        co_return;
    }
    engine::Ref<AssetBundleManager> self(this);
    const auto ids = GetUIRelationAtlasNames(uiAssetId);
    if (ids && !ids->empty()) {
        auto tasks = std::make_shared<TaskList>();
        for (const std::string& id : *ids) tasks->push_back(ProcessLoadRequestAtlas(ConvertAtlasAssetId(id), increaseRef, false));
        TaskReport report;
        if (onProgress) {
            report = [onProgress](const TaskList& list) {
                std::size_t ended = 0;
                for (const auto& task : list) ended += task.IsCompleted() ? 1 : 0;
                // With one of four loads ended this reports 0.25. WhenAllEx returns without a last
                // report once all have ended, so onLoaded, not a progress of 1, marks the end.
                onProgress(static_cast<float>(ended) / static_cast<float>(list.size()));
            };
        }
        engine::Task<void> all = WhenAllEx(tasks, std::move(report), _atlasRelationData->ProgressCheckTimerInMs);
        co_await all;
    }
    if (self) self->AtlasDebug("[atlas] LoadUIRelationAtlasAsync " + uiAssetId + " finished");
    if (onLoaded) onLoaded();
}

// Sleeps until all tasks have ended or the interval has passed, reporting only in the second case.
// An interval of 200 ms becomes a deadline 0.2 seconds ahead, renewed each round. Real time is
// used, so a changed time scale doesn't affect reporting.
engine::Task<void> AssetBundleManager::WhenAllEx(std::shared_ptr<TaskList> tasks, TaskReport reportProgressAction,
                                                 std::int32_t progressCheckTimerInMs) {
    const auto allEnded = [tasks] {
        for (const auto& task : *tasks)
            if (task.Valid() && !task.IsCompleted()) return false;
        return true;
    };
    const double interval = progressCheckTimerInMs / 1000.0;
    while (true) {
        const double deadline = engine::Time::realtimeSinceStartup() + interval;
        engine::WaitUntil wait([&] { return allEnded() || engine::Time::realtimeSinceStartup() >= deadline; });
        co_await wait;
        if (allEnded()) co_return;
        if (reportProgressAction) reportProgressAction(*tasks);
    }
}

// Gives back one use of each atlas the view lists, and should pair with a load that passed
// increaseRef. Stored engine callbacks are kept, so a later load binds the atlas again.
void AssetBundleManager::ReleaseUIRelationAtlas(const std::string& uiAssetId) {
    if (_atlasRelationData && !_atlasRelationData->EnableUIRelationMethod) return;
    AtlasDebug("[atlas] ReleaseUIRelationAtlas Start " + uiAssetId);
    const auto ids = GetUIRelationAtlasNames(uiAssetId);
    if (!ids) return;
    for (const std::string& listed : *ids) {
        // The loads counted the atlas under its variant id when variants are on.
        const std::string id = ConvertAtlasAssetId(listed);
        std::int32_t* count = _requestAtlasUsedCnt.get(id);
        if (!count) continue;
        // A count of 2 drops to 1 and the atlas stays; 1 drops to 0 and it is released. A surplus
        // release takes 0 to -1, which skips the release and is reset to 0 below.
        --*count;
        if (*count == 0) {
            _cachedSpriteAtlas.erase(id);
            _uiAtlasCachedSuccess.erase(id);
            // Asset records are keyed by lower-cased address, while a converted id contains
            // "_Variant", hence the lower-casing here only.
            ReleaseLoadedCache(engine::ToLowerAscii(id), false);
            AtlasDebug("[atlas] release ui relation " + id);
        }
        if (*count < 0) *count = 0;
    }
}

void AssetBundleManager::SetupAtlasRelationData(std::shared_ptr<const Atlas::AtlasRelationData> data) {
    // Checked before anything is assigned, so a rejected call leaves the earlier settings intact.
    if (!data) throw std::invalid_argument("SetupAtlasRelationData needs relation data");
    engine::Debug::Log("[atlas] setup atlas relation data");
    _atlasRelationData = std::move(data);
    cleanAtlasUnloadAssetsThreshold = _atlasRelationData->CleanAtlasUnloadAssetsThreshold;
    TimeouThreshold = _atlasRelationData->UIRelationTimoutSec;
    enableAtlasDebug = _atlasRelationData->EnableAtlasDebugLog;
    enableClearUnusedOnPause = _atlasRelationData->EnableClearUnusedOnPause;
    enablePreloadAfterLogin = _atlasRelationData->EnablePreloadAfterLogin;
    preloadAfterLoginDelayMs = _atlasRelationData->PreloadAfterLoginDelayMs;
    // Switching this changes the ids that later calls build. Counts and atlases stored under the
    // other form are then no longer found by them.
    enableVariant = _atlasRelationData->EnableVariant;
}

void AssetBundleManager::ProcessPreloadAtlasList() {
    if (!_atlasRelationData) return;
    (void)PreloadAtlasList(_atlasRelationData);
}

// Takes shared ownership of the data, so the list survives the delay even if new relation data is
// set meanwhile. The loads go straight to LoadAsync and leave the atlas cache and use counts
// untouched.
engine::Task<void> AssetBundleManager::PreloadAtlasList(std::shared_ptr<const Atlas::AtlasRelationData> data) {
    if (!enablePreloadAfterLogin) engine::Debug::Log("[atlas] enablePreloadAfterLogin is false");
    engine::Ref<AssetBundleManager> self(this);
    if (preloadAfterLoginDelayMs > 0) {
        engine::WaitForSecondsRealtime delay(preloadAfterLoginDelayMs / 1000.0);
        co_await delay;
    }
    if (!self) co_return;
    if (!data->preloadAfterLoginList) co_return;
    for (const std::string& id : *data->preloadAfterLoginList) {
        (void)self->LoadAsync(id, {}, [self, id](const ObjectPtr&) {
            if (self) self->AtlasDebug("[atlas] preload " + id);
        }, {});
    }
}

AssetBundleManager::AtlasPtr AssetBundleManager::GetCachedUISpriteAtlas(const std::string& atlasAssetId) const {
    const AtlasPtr* cached = _cachedSpriteAtlas.get(atlasAssetId);
    return cached ? *cached : nullptr;
}

void AssetBundleManager::ProessAtlasCallback(const std::string& atlasAssetId) {
    engine::Debug::Log("[atlas] proces atlas callback " + atlasAssetId);
    const AtlasPtr atlas = _cachedSpriteAtlas.at(atlasAssetId);
    if (!atlas) {
        engine::Debug::Log("[atlas] NULL proces atlas callback " + atlasAssetId);
        return;
    }
    const auto* callbacks = _cachedSprtieAtlasCallback.get(atlasAssetId);
    if (!callbacks) return;
    // Iterates a copy, since a callback may request an atlas and grow the stored list.
    const std::vector<AtlasCallback> calls = *callbacks;
    for (const auto& callback : calls) {
        if (callback) {
            callback(atlas);
        } else {
            engine::Debug::Log("[atlas]   do callback " + atlasAssetId);
        }
    }
}

// Passes null to every stored callback but keeps the lists, so a later load can still bind those
// atlases. The whole map is copied because a callback may add to it.
void AssetBundleManager::SetAllCallbackInvokeNull() {
    const auto lists = _cachedSprtieAtlasCallback;
    for (const auto& [id, callbacks] : lists) {
        for (const auto& callback : callbacks) {
            if (!callback) continue;
            callback(nullptr);
            engine::Debug::Log("[atlas] SetAllCallbackInvokeNull " + id);
        }
    }
}

void AssetBundleManager::PrintProtentialAtlasUnusedAssets() const {
    engine::Debug::Log(StringFormat::Format("[atlas] protentialAtlasUnusedAssets:  {0}", protentialAtlasUnusedAssets));
}

void AssetBundleManager::PrintReferenceCnt(const std::string& atlasAssetId) const {
    if (const std::int32_t* count = _requestAtlasUsedCnt.get(atlasAssetId))
        engine::Debug::Log(StringFormat::Format("[atlas] {0} ref: {1}", atlasAssetId, *count));
}

// An empty result means the id has no count entry; 0 means it was counted and its uses were given
// back.
std::optional<std::int32_t> AssetBundleManager::ReferenceCount(const std::string& atlasAssetId) const {
    const std::int32_t* count = _requestAtlasUsedCnt.get(atlasAssetId);
    return count ? std::optional<std::int32_t>(*count) : std::nullopt;
}

std::size_t AssetBundleManager::AtlasCallbackCount(const std::string& atlasAssetId) const {
    const auto* callbacks = _cachedSprtieAtlasCallback.get(atlasAssetId);
    return callbacks ? callbacks->size() : 0;
}

void AssetBundleManager::ClearAtlasStateForNewCatalog() { ClearSpriteAtlas(); }

// Leaves the callback lists in place, so atlases loaded afterwards reach the callbacks registered
// before. It doesn't release the asset records.
void AssetBundleManager::ClearSpriteAtlas() {
    _cachedSpriteAtlas.clear();
    _requestAtlasUsedCnt.clear();
    _uiAtlasCachedSuccess.clear();
    _uiAtlasInProcessing.clear();
}

void AssetBundleManager::ClearCachedSpriteAtlas(const std::string& atlasAssetId) {
    if (_cachedSpriteAtlas.erase(atlasAssetId)) engine::Debug::Log("[atlas] ClearCachedSpriteAtlas " + atlasAssetId);
}

void AssetBundleManager::ClearCachedSpriteAtlasCallback(const std::string& atlasAssetId) {
    if (_cachedSprtieAtlasCallback.erase(atlasAssetId))
        engine::Debug::Log("[atlas] ClearCachedSpriteAtlasCallback " + atlasAssetId);
}

void AssetBundleManager::ClearCachedSpriteAtlasSuccessedList(const std::string& atlasAssetId) {
    if (_uiAtlasCachedSuccess.erase(atlasAssetId) > 0)
        engine::Debug::Log("[atlas] ClearCachedSpriteAtlasSuccessedList " + atlasAssetId);
}

void AssetBundleManager::ClearIsLoadingState(const std::string& atlasAssetId) {
    if (_uiAtlasInProcessing.erase(atlasAssetId) > 0) engine::Debug::Log("[atlas] ClearIsLoadingState " + atlasAssetId);
}

// Without an entry, ReleaseUIRelationAtlas skips the id, so a cached atlas stays until it is
// cleared or counted and released again.
void AssetBundleManager::ClearReferenceCnt(const std::string& atlasAssetId) { _requestAtlasUsedCnt.erase(atlasAssetId); }

}  // namespace Project
