#pragma once

#include <optional>
#include <string_view>
#include <type_traits>

namespace engine {
class Object;
class ObjectTemplate;
}  // namespace engine

namespace assets {

class TextAsset;
class SpriteAtlas;
class AudioClip;

// What a catalog entry holds. Any matches every entry in lookups; AssetBundle is the kind of
// bundle locations, never of an entry.
enum class AssetKind { Any, TextAsset, ObjectTemplate, SpriteAtlas, Scene, AssetBundle, AudioClip };

// The catalog names: "TextAsset", "ObjectTemplate", "SpriteAtlas", "Scene", "AudioClip".
[[nodiscard]] std::string_view AssetKindName(AssetKind kind);
[[nodiscard]] std::optional<AssetKind> ParseAssetKind(std::string_view name);
// Whether an entry of kind `entry` answers a lookup of kind `wanted`.
[[nodiscard]] bool KindMatches(AssetKind wanted, AssetKind entry);

// The kind a typed load of T asks for.
template <class T>
inline constexpr AssetKind AssetKindOf = std::is_same_v<T, TextAsset>               ? AssetKind::TextAsset
                                        : std::is_same_v<T, engine::ObjectTemplate> ? AssetKind::ObjectTemplate
                                        : std::is_same_v<T, SpriteAtlas>            ? AssetKind::SpriteAtlas
                                        : std::is_same_v<T, AudioClip>              ? AssetKind::AudioClip
                                                                                    : AssetKind::Any;

}  // namespace assets
