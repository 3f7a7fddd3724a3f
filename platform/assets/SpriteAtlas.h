#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace assets {

// A sprite atlas: the names of the sprites it packs. Document: {"sprites": ["a", "b"]}.
class SpriteAtlas final : public engine::Object {
public:
    SpriteAtlas(std::string name, std::vector<std::string> sprites);
    // Throws OperationException naming what is wrong with the document.
    static std::shared_ptr<SpriteAtlas> FromJson(std::string name, std::string_view json);

    [[nodiscard]] const std::vector<std::string>& sprites() const noexcept { return sprites_; }
    [[nodiscard]] int spriteCount() const noexcept { return static_cast<int>(sprites_.size()); }
    [[nodiscard]] bool HasSprite(std::string_view name) const;

private:
    std::vector<std::string> sprites_;
};

}  // namespace assets
