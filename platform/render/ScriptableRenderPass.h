#pragma once

#include <cstdint>

#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderingData.h"

namespace render {

class ScriptableRenderContext;

// When a pass runs within a camera's frame; passes run in ascending order of their event.
enum class RenderPassEvent : int32_t {
    BeforeRendering = 0,
    BeforeRenderingOpaques = 250,
    AfterRenderingOpaques = 300,
    BeforeRenderingTransparents = 450,
    AfterRenderingTransparents = 500,
    BeforeRenderingPostProcessing = 550,
    AfterRenderingPostProcessing = 600,
    AfterRendering = 1000,
};

// One step of a camera's frame. The renderer calls, for each camera: OnCameraSetup and
// Configure (their commands run before any pass executes), Execute, then OnCameraCleanup and
// FrameCleanup (their commands run after every pass has executed).
class ScriptableRenderPass {
public:
    virtual ~ScriptableRenderPass() = default;

    [[nodiscard]] RenderPassEvent renderPassEvent() const noexcept { return renderPassEvent_; }
    void SetRenderPassEvent(RenderPassEvent event) { renderPassEvent_ = event; }
    // The target the pass draws into, set from Configure; none until then.
    [[nodiscard]] const RenderTargetIdentifier& colorAttachment() const noexcept { return colorAttachment_; }
    void ConfigureTarget(const RenderTargetIdentifier& target) { colorAttachment_ = target; }

    virtual void FrameCleanup(CommandBuffer&) {}
    virtual void OnCameraSetup(CommandBuffer&, const RenderingData&) {}
    virtual void Configure(CommandBuffer&, const RenderTextureDescriptor&) {}
    virtual void OnCameraCleanup(CommandBuffer&) {}
    virtual void Execute(ScriptableRenderContext& context, const RenderingData& renderingData) = 0;

private:
    RenderPassEvent renderPassEvent_ = RenderPassEvent::AfterRenderingOpaques;
    RenderTargetIdentifier colorAttachment_;
};

}  // namespace render
