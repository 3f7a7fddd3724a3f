#pragma once

#include <memory>
#include <string>

#include "platform/core/TypeBuilder.h"
#include "platform/render/Material.h"

namespace ui {

// A font of text labels ("ui.FontAsset"): its name and its material. Localized labels load
// fonts by the address "Assets/Fonts/" + name + ".asset" (never lower-cased).
struct FontAsset {
    std::string name;
    render::MaterialPtr material;

    [[nodiscard]] static std::string AddressOf(const std::string& fontName) { return "Assets/Fonts/" + fontName + ".asset"; }

    static void Reflect(engine::TypeBuilder<FontAsset>& b) {
        b.Name("ui.FontAsset");
        b.Field("name", &FontAsset::name);
        b.Field("material", &FontAsset::material);
    }
};

using FontAssetPtr = std::shared_ptr<FontAsset>;

}  // namespace ui
