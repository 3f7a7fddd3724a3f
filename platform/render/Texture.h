#pragma once

#include <memory>
#include <string>

#include "platform/core/TypeBuilder.h"

namespace render {

// A texture as the headless platform knows it ("render.Texture"): a name and a size in pixels.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;

    static void Reflect(engine::TypeBuilder<Texture>& b) {
        b.Name("render.Texture");
        b.Field("name", &Texture::name);
        b.Field("width", &Texture::width);
        b.Field("height", &Texture::height);
    }
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace render
