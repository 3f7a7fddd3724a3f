#pragma once

#include <array>
#include <optional>

#include "battle/view/render/MVPostEffectSettings.h"
#include "platform/render/GraphicsFormat.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/ScriptableRenderPass.h"

namespace Project::Rendering {

// The bloom pass: copies the camera colour target, builds a pyramid of blurred bright parts
// (prefilter, downsample with a two-pass blur, upsample combining neighbouring levels) and
// composites it back over the colour target with the combine material.
class MVPostEffectPass : public render::ScriptableRenderPass {
public:
    struct ShaderConstants {
        static inline int _Params = -1;
        static inline int _SourceTexLowMip = -1;
        static inline int _Bloom_Params = -1;
        static inline std::array<int, 16> _BloomMipUp{};
        static inline std::array<int, 16> _BloomMipDown{};
    };

    explicit MVPostEffectPass(const MVPostEffectSettings& settings);

    [[nodiscard]] static int GetMaxPyramidSize() noexcept { return 16; }
    // The colour target to read and write.
    void Setup(const render::RenderTargetIdentifier& source) { this->source = source; }

    void FrameCleanup(render::CommandBuffer& cmd) override;
    void OnCameraSetup(render::CommandBuffer&, const render::RenderingData&) override {}
    void Configure(render::CommandBuffer& cmd, const render::RenderTextureDescriptor& cameraTextureDescriptor) override;
    void OnCameraCleanup(render::CommandBuffer&) override {}
    void Execute(render::ScriptableRenderContext& context, const render::RenderingData& renderingData) override;

    [[nodiscard]] bool enabled() const noexcept { return m_enable; }
    [[nodiscard]] bool useRGBM() const noexcept { return m_UseRGBM; }
    [[nodiscard]] render::GraphicsFormat defaultHDRFormat() const noexcept { return m_DefaultHDRFormat; }
    // The levels of the pyramid for a camera target of that size.
    [[nodiscard]] int PyramidLevels(int width, int height) const;

private:
    void SetupBloom(render::CommandBuffer& cmd, const render::RenderTextureDescriptor& cameraTarget);

    render::RenderTargetHandle m_bloomSourceRTHandle;
    render::RenderTargetIdentifier source;
    render::MaterialPtr m_targetMaterial;
    render::MaterialPtr m_combineBloomMaterial;
    bool m_enable = false;
    bool m_UseRGBM = false;
    render::GraphicsFormat m_DefaultHDRFormat = render::GraphicsFormat::B10G11R11_UFloatPack32;
    std::optional<MVPostEffectSettings> settings;
};

}  // namespace Project::Rendering
