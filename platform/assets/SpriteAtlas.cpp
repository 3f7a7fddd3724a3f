#include "platform/assets/SpriteAtlas.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/assets/AssetExceptions.h"

namespace assets {

SpriteAtlas::SpriteAtlas(std::string name, std::vector<std::string> sprites)
    : Object(std::move(name)), sprites_(std::move(sprites)) {}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(std::string name, std::string_view json) {
    const auto document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("sprites") ||
        !document["sprites"].is_array())
        throw OperationException("sprite atlas " + name + ": expected {\"sprites\": [names]}");
    std::vector<std::string> sprites;
    for (const auto& sprite : document["sprites"]) {
        if (!sprite.is_string()) throw OperationException("sprite atlas " + name + ": a sprite name is not text");
        sprites.push_back(sprite.get<std::string>());
    }
    return std::make_shared<SpriteAtlas>(std::move(name), std::move(sprites));
}

bool SpriteAtlas::HasSprite(std::string_view name) const {
    return std::find(sprites_.begin(), sprites_.end(), name) != sprites_.end();
}

}  // namespace assets
