#pragma once

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace anim {

// A sprite renderer ("anim.SpriteRenderer"): data only, nothing is drawn headless. Fields:
// sprite, sharedMaterial (names), sortingLayerName (default "Default"), sortingOrder,
// color (r, g, b, a; default white), flipX, flipY. Enabled through the behaviour flag.
class SpriteRenderer : public engine::Behaviour {
public:
    [[nodiscard]] const std::string& sprite() const noexcept { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    [[nodiscard]] bool hasSprite() const noexcept { return !sprite_.empty(); }
    [[nodiscard]] const std::string& sharedMaterial() const noexcept { return sharedMaterial_; }
    void SetSharedMaterial(std::string material) { sharedMaterial_ = std::move(material); }
    [[nodiscard]] const std::string& sortingLayerName() const noexcept { return sortingLayerName_; }
    void SetSortingLayerName(std::string layer) { sortingLayerName_ = std::move(layer); }
    [[nodiscard]] int32_t sortingOrder() const noexcept { return sortingOrder_; }
    void SetSortingOrder(int32_t order) { sortingOrder_ = order; }
    [[nodiscard]] const glm::vec4& color() const noexcept { return color_; }
    void SetColor(const glm::vec4& color) { color_ = color; }
    [[nodiscard]] bool flipX() const noexcept { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    [[nodiscard]] bool flipY() const noexcept { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

    static void Reflect(engine::TypeBuilder<SpriteRenderer>& b);

private:
    std::string sprite_;
    std::string sharedMaterial_;
    std::string sortingLayerName_ = "Default";
    int32_t sortingOrder_ = 0;
    glm::vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace anim
