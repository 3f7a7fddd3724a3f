#include "platform/assets/AssetKind.h"

namespace assets {

std::string_view AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Any: return "Any";
        case AssetKind::TextAsset: return "TextAsset";
        case AssetKind::ObjectTemplate: return "ObjectTemplate";
        case AssetKind::SpriteAtlas: return "SpriteAtlas";
        case AssetKind::Scene: return "Scene";
        case AssetKind::AssetBundle: return "AssetBundle";
        case AssetKind::AudioClip: return "AudioClip";
    }
    return "Any";
}

std::optional<AssetKind> ParseAssetKind(std::string_view name) {
    for (const AssetKind kind : {AssetKind::TextAsset, AssetKind::ObjectTemplate, AssetKind::SpriteAtlas, AssetKind::Scene,
                                 AssetKind::AudioClip})
        if (AssetKindName(kind) == name) return kind;
    return std::nullopt;
}

bool KindMatches(AssetKind wanted, AssetKind entry) {
    if (wanted == AssetKind::Any) return entry != AssetKind::AssetBundle;
    return wanted == entry;
}

}  // namespace assets
