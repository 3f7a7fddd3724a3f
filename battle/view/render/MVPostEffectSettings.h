#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

#include "platform/core/TypeBuilder.h"
#include "platform/render/Material.h"
#include "platform/render/ScriptableRenderPass.h"

namespace Project::Rendering {

// The bloom post effect's settings ("Project.Rendering.MVPostEffectSettings"). The bloom
// material has the passes prefilter 0, horizontal blur with 2x downsample 1, vertical blur 2
// and upsample 3; the combine material composites the bloom over the source.
struct MVPostEffectSettings {
    render::RenderPassEvent Event = render::RenderPassEvent::AfterRenderingTransparents;
    bool enableBloom = false;
    render::MaterialPtr bloomMaterial;
    render::MaterialPtr combineMaterial;
    // In gamma space.
    float BloomThreshold = 0.0f;
    float BloomIntensity = 1.0f;
    float BloomScatter = 1.0f;
    glm::vec4 BloomTint{1.0f, 1.0f, 1.0f, 1.0f};
    // Pyramid levels left out at the small end.
    int32_t BloomSkipIteration = 0;

    static void Reflect(engine::TypeBuilder<MVPostEffectSettings>& b);
};

}  // namespace Project::Rendering
