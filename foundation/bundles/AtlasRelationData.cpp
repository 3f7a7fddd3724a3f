/*
 * Answers atlas questions by scanning the content lists from the front.
 */
#include "foundation/bundles/AtlasRelationData.h"

#include <algorithm>

namespace Project::Atlas {
namespace {

// The search resumes after each match in the source text, so inserted text is never rewritten:
// "ui/shop" becomes "uiasync/shop", and "uiasync/shop" stays unchanged. The match ignores path
// boundaries, so "gui/a" becomes "guiasync/a".
std::string AsynchronousForm(const std::string& id) {
    constexpr std::string_view from = "ui/";
    constexpr std::string_view to = "uiasync/";
    std::string out;
    std::size_t at = 0;
    for (std::size_t found; (found = id.find(from, at)) != std::string::npos; at = found + from.size())
        out.append(id, at, found - at).append(to);
    return out.append(id, at, std::string::npos);
}

}  // namespace

std::optional<std::vector<std::string>> AtlasRelationData::GetUIRelationAtlasIds(const std::string& uiAssetId) const {
    const std::string async = AsynchronousForm(uiAssetId);
    // Both forms are tested on each relation, so list order decides the winner, not which form
    // matched.
    for (const AtlasRelation& relation : relations)
        if (relation.uiAssetId == uiAssetId || relation.uiAssetId == async) return relation.atlasAssetIds;
    return std::nullopt;
}

bool AtlasRelationData::IsEnssential(const std::string& atlasAssetId) const {
    return std::find(enssentialAtlasList.begin(), enssentialAtlasList.end(), atlasAssetId) != enssentialAtlasList.end();
}

bool AtlasRelationData::IsIncluedInBuild(const std::string& atlasAssetId) const {
    return includeInBuildList &&
           std::find(includeInBuildList->begin(), includeInBuildList->end(), atlasAssetId) != includeInBuildList->end();
}

}  // namespace Project::Atlas
