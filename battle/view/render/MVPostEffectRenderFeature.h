#pragma once

#include <memory>

#include "battle/view/render/MVPostEffectPass.h"
#include "battle/view/render/MVPostEffectSettings.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/ScriptableRendererFeature.h"

namespace Project::Rendering {

// The bloom render feature the pipeline asset lists ("Project.Rendering.MVPostEffectRenderFeature"):
// it makes one bloom pass from its settings and enqueues it for every camera of every frame,
// reading and writing the camera's colour target. Field: settings.
class MVPostEffectRenderFeature : public render::ScriptableRendererFeature {
public:
    MVPostEffectSettings settings;

    void Create() override;
    void AddRenderPasses(render::ScriptableRenderer& renderer, render::RenderingData& renderingData) override;

    [[nodiscard]] MVPostEffectPass* pass() const noexcept { return m_ScriptablePass.get(); }

    static void Reflect(engine::TypeBuilder<MVPostEffectRenderFeature>& b);

private:
    std::unique_ptr<MVPostEffectPass> m_ScriptablePass;
};

}  // namespace Project::Rendering
