#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace Project::Atlas {

// Which sprite atlases each UI template needs, which ship with the build or are preloaded
// after sign-in, and the asset-bundle service's atlas settings. Content made outside the
// system; read-only at run time. Ids compare exactly.
class AtlasRelationData {
public:
    static constexpr std::string_view kTypeFullName = "Project.Atlas.AtlasRelationData";

    struct AtlasRelation {
        std::string uiAssetId;
        std::vector<std::string> atlasAssetIds;
    };

    std::int32_t ProgressCheckTimerInMs = 100;
    bool EnableUIRelationMethod = true;
    bool EnableClearUnusedOnPause = true;
    bool EnablePreloadAfterLogin = true;
    std::int32_t PreloadAfterLoginDelayMs = 0;
    float UIRelationTimoutSec = 2.0f;
    std::int32_t CleanAtlasUnloadAssetsThreshold = 10;
    bool EnableAtlasDebugLog = true;
    bool EnableVariant = false;
    std::vector<AtlasRelation> relations;
    std::vector<std::string> enssentialAtlasList;
    std::optional<std::vector<std::string>> includeInBuildList = std::vector<std::string>{};
    std::vector<std::string> preloadAfterLoginList;

    // The atlases of the first relation whose template is the id or its asynchronous form
    // (every "ui/" as "uiasync/"); nullopt when none matches.
    [[nodiscard]] std::optional<std::vector<std::string>> GetUIRelationAtlasIds(const std::string& uiAssetId) const;
    [[nodiscard]] bool IsEnssential(const std::string& atlasAssetId) const;
    // False when the list is missing.
    [[nodiscard]] bool IsIncluedInBuild(const std::string& atlasAssetId) const;
};

}  // namespace Project::Atlas
