/*
 * Renders a camera by choosing its colour target, letting the active features enqueue passes,
 * sorting these and taking them through setup, execution and cleanup on one render context. The
 * pass list and the current colour target are shared state that is valid for one RenderCamera call
 * and emptied at its end.
 */
#include "platform/render/ScriptableRenderer.h"

#include <algorithm>

#include "platform/render/Camera.h"

namespace render {

void ScriptableRenderer::AddRendererFeature(std::shared_ptr<ScriptableRendererFeature> feature) {
    if (!feature) return;
    feature->Create();
    features_.push_back(std::move(feature));
}

// Holds a bare pointer without owning it, so the pass must live until RenderCamera returns.
void ScriptableRenderer::EnqueuePass(ScriptableRenderPass* pass) {
    if (pass) activePasses_.push_back(pass);
}

std::shared_ptr<RenderTexture> ScriptableRenderer::ScreenTargetOf(const Camera& camera) const {
    const auto it = screenTargets_.find(&camera);
    return it == screenTargets_.end() ? nullptr : it->second;
}

std::shared_ptr<RenderTexture> ScriptableRenderer::ColorTargetFor(Camera& camera) {
    if (camera.targetTexture()) return camera.targetTexture();
    // A camera seen for the first time gets an empty entry here, filled just below.
    auto& target = screenTargets_[&camera];
    const int w = std::max(1, camera.pixelWidth());
    const int h = std::max(1, camera.pixelHeight());
    // A camera going from 1080 x 1920 to 540 x 960 gets a new texture; with an unchanged size the
    // old one is kept from frame to frame.
    if (!target || target->width() != w || target->height() != h) {
        RenderTextureDescriptor d;
        d.width = w;
        d.height = h;
        d.graphicsFormat = GraphicsFormat::R16G16B16A16_SFloat;
        d.depthBufferBits = 24;
        target = std::make_shared<RenderTexture>(d);
        target->SetName("_CameraColorTexture");
    }
    return target;
}

void ScriptableRenderer::RenderCamera(Camera& camera) {
    auto colour = ColorTargetFor(camera);
    // Set before the features are asked, so they and their passes can read it.
    cameraColorTarget_ = RenderTargetIdentifier(colour);
    RenderingData data;
    data.cameraData.camera = &camera;
    data.cameraData.cameraTargetDescriptor = colour->descriptor();

    // Drops passes enqueued outside a frame.
    activePasses_.clear();
    for (const auto& feature : features_)
        if (feature->isActive()) feature->AddRenderPasses(*this, data);
    // Passes enqueued with events 550, 300 and 550 run as second, first, third.
    std::stable_sort(activePasses_.begin(), activePasses_.end(),
                     [](const ScriptableRenderPass* a, const ScriptableRenderPass* b) { return a->renderPassEvent() < b->renderPassEvent(); });

    CommandBuffer* cmd = CommandBufferPool::Get("RenderCamera");
    for (ScriptableRenderPass* pass : activePasses_) {
        pass->OnCameraSetup(*cmd, data);
        pass->Configure(*cmd, data.cameraData.cameraTargetDescriptor);
    }
    context_.ExecuteCommandBuffer(*cmd);
    // The buffer is used again for cleanup; without this the setup commands would run twice.
    cmd->Clear();
    for (ScriptableRenderPass* pass : activePasses_) pass->Execute(context_, data);
    for (ScriptableRenderPass* pass : activePasses_) pass->OnCameraCleanup(*cmd);
    for (ScriptableRenderPass* pass : activePasses_) pass->FrameCleanup(*cmd);
    context_.ExecuteCommandBuffer(*cmd);
    CommandBufferPool::Release(cmd);
    activePasses_.clear();
    cameraColorTarget_ = RenderTargetIdentifier();
}

void ScriptableRenderer::RenderCameras() {
    // A copy, so sorting leaves the order of the cameras' own list alone.
    auto cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    for (Camera* camera : cameras) RenderCamera(*camera);
}

}  // namespace render
