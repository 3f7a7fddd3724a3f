/*
 * Connects the bloom pass to the renderer. Create has to run first, because AddRenderPasses
 * enqueues nothing while no pass exists.
 */
#include "battle/view/render/MVPostEffectRenderFeature.h"

#include "platform/core/FieldCodec.h"
#include "platform/render/ScriptableRenderer.h"

namespace Project::Rendering {

void MVPostEffectRenderFeature::Create() { m_ScriptablePass = std::make_unique<MVPostEffectPass>(settings); }

void MVPostEffectRenderFeature::AddRenderPasses(render::ScriptableRenderer& renderer, render::RenderingData&) {
    if (!m_ScriptablePass) return;
    m_ScriptablePass->Setup(renderer.cameraColorTarget());
    // The renderer gets a raw pointer while this feature keeps ownership, so the pass must outlive
    // the renderer's use of it.
    renderer.EnqueuePass(m_ScriptablePass.get());
}

void MVPostEffectRenderFeature::Reflect(engine::TypeBuilder<MVPostEffectRenderFeature>& b) {
    b.Name("Project.Rendering.MVPostEffectRenderFeature");
    b.Field("settings", &MVPostEffectRenderFeature::settings);
}

}  // namespace Project::Rendering
