#include "foundation/atlas/AtlasRelationData.h"

#include <algorithm>
#include <map>

#include "platform/core/Debug.h"

namespace Project::Atlas {
namespace {

bool Holds(const std::optional<std::vector<std::string>>& list, std::string_view id) {
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

bool Uses(const AtlasRelationData::AtlasRelation& relation, std::string_view atlasAssetId) {
    return Holds(relation.atlasAssetIds, atlasAssetId);
}

}  // namespace

void AtlasRelationData::AtlasRelation::Reflect(engine::TypeBuilder<AtlasRelation>& b) {
    b.Name("Project.Atlas.AtlasRelationData+AtlasRelation");
    b.Field("uiAssetId", &AtlasRelation::uiAssetId);
    b.Field("atlasAssetIds", &AtlasRelation::atlasAssetIds);
}

std::string AtlasRelationData::AsyncAssetId(std::string_view uiAssetId) {
    constexpr std::string_view from = "ui/";
    constexpr std::string_view to = "uiasync/";
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit = uiAssetId.find(from); hit != std::string_view::npos; hit = uiAssetId.find(from, at)) {
        out.append(uiAssetId.substr(at, hit - at)).append(to);
        at = hit + from.size();
    }
    out.append(uiAssetId.substr(at));
    return out;
}

const std::vector<std::string>* AtlasRelationData::GetUIRelationAtlasIds(std::string_view uiAssetId) const {
    if (!relations) return nullptr;
    const std::string asyncId = AsyncAssetId(uiAssetId);
    for (const AtlasRelation& relation : *relations) {
        if (relation.uiAssetId == uiAssetId || relation.uiAssetId == asyncId)
            return relation.atlasAssetIds ? &*relation.atlasAssetIds : nullptr;
    }
    return nullptr;
}

bool AtlasRelationData::IsEnssential(std::string_view atlasAssetId) const { return Holds(enssentialAtlasList, atlasAssetId); }

bool AtlasRelationData::IsIncluedInBuild(std::string_view atlasAssetId) const { return Holds(includeInBuildList, atlasAssetId); }

void AtlasRelationData::PrintAtlasFrequency() const {
    if (!relations) return;
    std::map<std::string, int32_t, std::less<>> counts;
    for (const AtlasRelation& relation : *relations) {
        if (!relation.atlasAssetIds) continue;
        for (const std::string& atlas : *relation.atlasAssetIds) ++counts[atlas];
    }
    for (const auto& [atlas, count] : counts) {
        if (count > kFrequencyReportAbove) engine::Debug::Log(atlas + "  cnt: " + std::to_string(count));
    }
}

void AtlasRelationData::PrintAtlasUsuage() const {
    if (!relations) return;
    for (const AtlasRelation& relation : *relations) {
        if (Uses(relation, kUsageReportAtlas)) engine::Debug::Log(relation.uiAssetId);
    }
}

void AtlasRelationData::Reflect(engine::TypeBuilder<AtlasRelationData>& b) {
    b.Name("Project.Atlas.AtlasRelationData");
    b.Field("ProgressCheckTimerInMs", &AtlasRelationData::ProgressCheckTimerInMs);
    b.Field("EnableUIRelationMethod", &AtlasRelationData::EnableUIRelationMethod);
    b.Field("EnableClearUnusedOnPause", &AtlasRelationData::EnableClearUnusedOnPause);
    b.Field("EnablePreloadAfterLogin", &AtlasRelationData::EnablePreloadAfterLogin);
    b.Field("PreloadAfterLoginDelayMs", &AtlasRelationData::PreloadAfterLoginDelayMs);
    b.Field("UIRelationTimoutSec", &AtlasRelationData::UIRelationTimoutSec);
    b.Field("CleanAtlasUnloadAssetsThreshold", &AtlasRelationData::CleanAtlasUnloadAssetsThreshold);
    b.Field("EnableAtlasDebugLog", &AtlasRelationData::EnableAtlasDebugLog);
    b.Field("EnableVariant", &AtlasRelationData::EnableVariant);
    b.Field("relations", &AtlasRelationData::relations);
    b.Field("enssentialAtlasList", &AtlasRelationData::enssentialAtlasList);
    b.Field("includeInBuildList", &AtlasRelationData::includeInBuildList);
    b.Field("preloadAfterLoginList", &AtlasRelationData::preloadAfterLoginList);
}

}  // namespace Project::Atlas
