/*
 * Trims the bundle cache on disk and unloads unused assets when the application pauses or loses
 * focus. Both events run the remote cache sweep, which gathers the bundles that the loaded
 * catalogs depend on and drops cached versions other than the one a catalog names. The sweep runs
 * only while shouldTriggerCleanCache is set and clears it at the end, so later events do nothing
 * until it is set again. Unloading is gated separately, by a counter and its threshold.
 */
#include <chrono>
#include <filesystem>
#include <set>

#include "foundation/bundles/AssetBundleManager.h"
#include "foundation/text/StringFormat.h"
#include "platform/assets/Sha256.h"
#include "platform/core/Debug.h"

namespace Project {
namespace {

using assets::Addressables;

bool StartsWithOrdinal(const std::string& text, std::string_view prefix) { return text.starts_with(prefix); }

}  // namespace

void AssetBundleManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    ClearRemoteCache();
    if (enableClearUnusedOnPause) UnloadUnusedIfDue();
}

void AssetBundleManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) ClearRemoteCache();
}

void AssetBundleManager::UnloadUnusedAsset() { UnloadUnusedIfDue(); }

void AssetBundleManager::UnloadUnusedIfDue() {
    // Reaching the threshold is not enough: with a threshold of 10, a count of 10 returns here,
    // while 11 unloads and starts again from 0.
    if (protentialAtlasUnusedAssets <= cleanAtlasUnloadAssetsThreshold) return;
    Addressables::UnloadUnusedAssets();
    protentialAtlasUnusedAssets = 0;
}

void AssetBundleManager::ClearCache() { Addressables::Cache().ClearCache(); }

void AssetBundleManager::ClearRemoteCache() {
    if (!activeCatalogResourceLocator || !Addressables::Cache().ready()) return;
    engine::Debug::Log("clear remote cache");
    assets::BundleCache& cache = Addressables::Cache();
    // These early returns leave shouldTriggerCleanCache as it is, so a sweep that could not run
    // yet is tried at the next pause or focus loss.
    if (!std::filesystem::exists(cache.path()) || !shouldTriggerCleanCache) return;
    const auto started = std::chrono::steady_clock::now();
    // Each bundle location once, in the order the catalogs name them.
    std::vector<assets::ResourceLocation> bundles;
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& locator : Addressables::ResourceLocators()) {
        for (const std::string& key : locator->Keys()) {
            std::vector<assets::ResourceLocation> locations;
            locator->Locate(key, assets::AssetKind::Any, locations);
            for (const auto& location : locations) {
                for (const auto& dependency : location.dependencies) {
                    // The hash is part of the identity, so one id named with two hashes is listed
                    // twice, while a bundle shared by many keys is listed once.
                    if (seen.insert({dependency.internalId, dependency.data ? dependency.data->hash : ""}).second)
                        bundles.push_back(dependency);
                }
            }
        }
    }
    for (const auto& bundle : bundles) {
        if (!bundle.data) continue;
        const assets::BundleRequestOptions& options = *bundle.data;
        if (!assets::Sha256::IsHex(options.hash) || !StartsWithOrdinal(bundle.internalId, RemotePrefix)) continue;
        // With fewer than two versions there is nothing to choose between, so a lone cached
        // version stays even when its hash differs from the catalog's.
        if (cache.GetCachedVersions(options.bundleName).size() < 2) continue;
        if (cache.ClearOtherCachedVersions(options.bundleName, options.hash))
            engine::Debug::Log("[addr] clear cache v2 " + options.bundleName);
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    engine::Debug::Log(Morvant::Utility::StringFormat::Format("[addr] clean cache cost {0} ms",
                                                              static_cast<std::int64_t>(elapsed)));
    shouldTriggerCleanCache = false;
}

}  // namespace Project
