#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/OptionalFieldCodec.h"
#include "platform/core/TypeBuilder.h"

namespace Project::Atlas {

// Content data for the asset-bundle service: the sprite atlases each UI template needs, the
// essential, built-in and after-sign-in atlas lists, and the service's atlas settings. A list
// may be missing in content (nullopt). Read-only at run time. Ids compare exactly.
class AtlasRelationData {
public:
    // The atlases one UI template uses.
    struct AtlasRelation {
        std::string uiAssetId;
        std::optional<std::vector<std::string>> atlasAssetIds = std::vector<std::string>{};

        static void Reflect(engine::TypeBuilder<AtlasRelation>& b);
    };

    // The atlas that PrintAtlasUsuage reports on.
    static constexpr std::string_view kUsageReportAtlas = "assetbundles/spriteatlas/head.spriteatlas";
    // PrintAtlasFrequency reports atlases used more often than this.
    static constexpr int32_t kFrequencyReportAbove = 10;

    int32_t ProgressCheckTimerInMs = 100;
    bool EnableUIRelationMethod = true;
    bool EnableClearUnusedOnPause = true;
    bool EnablePreloadAfterLogin = true;
    int32_t PreloadAfterLoginDelayMs = 0;
    float UIRelationTimoutSec = 2.0f;
    int32_t CleanAtlasUnloadAssetsThreshold = 10;
    bool EnableAtlasDebugLog = true;
    bool EnableVariant = false;
    std::optional<std::vector<AtlasRelation>> relations = std::vector<AtlasRelation>{};
    std::optional<std::vector<std::string>> enssentialAtlasList = std::vector<std::string>{};
    std::optional<std::vector<std::string>> includeInBuildList = std::vector<std::string>{};
    std::optional<std::vector<std::string>> preloadAfterLoginList = std::vector<std::string>{};

    // A template id with every "ui/" turned into "uiasync/" (the id itself when it has none).
    [[nodiscard]] static std::string AsyncAssetId(std::string_view uiAssetId);
    // The atlas ids of the first relation naming the template or its asynchronous form; null
    // when none does (or the relations are missing).
    [[nodiscard]] const std::vector<std::string>* GetUIRelationAtlasIds(std::string_view uiAssetId) const;
    // Whether the essential list holds the atlas (false when the list is missing).
    [[nodiscard]] bool IsEnssential(std::string_view atlasAssetId) const;
    // Whether the built-in list holds the atlas (false when the list is missing).
    [[nodiscard]] bool IsIncluedInBuild(std::string_view atlasAssetId) const;
    // Logs "{atlas}  cnt: {count}" for every atlas named by more than 10 relation entries, in
    // ascending order of the atlas id.
    void PrintAtlasFrequency() const;
    // Logs the template id of every relation that uses kUsageReportAtlas, in relation order.
    void PrintAtlasUsuage() const;

    static void Reflect(engine::TypeBuilder<AtlasRelationData>& b);
};

}  // namespace Project::Atlas
