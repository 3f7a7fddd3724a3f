#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/ScriptableRenderContext.h"
#include "platform/render/ScriptableRenderPass.h"
#include "platform/render/ScriptableRendererFeature.h"

namespace render {

class Camera;

// The headless renderer of the pipeline: it holds the render features of the pipeline asset
// and renders a camera by running the passes they enqueue on its render context. A camera's
// colour target is its target texture, or a float texture of its pixel size that the renderer
// keeps for it. Main thread only.
class ScriptableRenderer {
public:
    // Takes the feature and calls its Create.
    void AddRendererFeature(std::shared_ptr<ScriptableRendererFeature> feature);
    [[nodiscard]] const std::vector<std::shared_ptr<ScriptableRendererFeature>>& rendererFeatures() const noexcept {
        return features_;
    }

    // One frame of one camera: the active features enqueue their passes, which then run in
    // the order of their events (enqueue order among equal events).
    void RenderCamera(Camera& camera);
    // Every enabled camera, lowest depth first.
    void RenderCameras();

    // During RenderCamera: the camera being rendered's colour target; none otherwise.
    [[nodiscard]] const RenderTargetIdentifier& cameraColorTarget() const noexcept { return cameraColorTarget_; }
    void EnqueuePass(ScriptableRenderPass* pass);
    // The colour target the renderer keeps for a camera without a target texture; null
    // before its first frame.
    [[nodiscard]] std::shared_ptr<RenderTexture> ScreenTargetOf(const Camera& camera) const;

    [[nodiscard]] ScriptableRenderContext& context() noexcept { return context_; }

private:
    std::shared_ptr<RenderTexture> ColorTargetFor(Camera& camera);

    std::vector<std::shared_ptr<ScriptableRendererFeature>> features_;
    std::vector<ScriptableRenderPass*> activePasses_;
    std::map<const Camera*, std::shared_ptr<RenderTexture>> screenTargets_;
    RenderTargetIdentifier cameraColorTarget_;
    ScriptableRenderContext context_;
};

}  // namespace render
