#include "battle/view/render/MVPostEffectPass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/ColorSpace.h"
#include "platform/render/GraphicsSupport.h"
#include "platform/render/ScriptableRenderContext.h"
#include "platform/render/Shader.h"

namespace Project::Rendering {
namespace {

using render::Shader;

constexpr int kPrefilterPass = 0;
constexpr int kBlurHorizontalPass = 1;
constexpr int kBlurVerticalPass = 2;
constexpr int kUpsamplePass = 3;
// The brightest value the prefilter lets through (the largest half-float below infinity).
constexpr float kClampMax = 65472.0f;

}  // namespace

MVPostEffectPass::MVPostEffectPass(const MVPostEffectSettings& settings) {
    if (!settings.bloomMaterial) {
        m_enable = false;
        return;
    }
    this->settings = settings;
    m_enable = settings.enableBloom;
    m_bloomSourceRTHandle.Init("_BloomSourceRT");
    m_targetMaterial = settings.bloomMaterial;
    m_combineBloomMaterial = settings.combineMaterial;
    SetRenderPassEvent(settings.Event);

    if (render::GraphicsSupport::IsFormatSupported(render::GraphicsFormat::B10G11R11_UFloatPack32, render::FormatUsage::Blend)) {
        m_DefaultHDRFormat = render::GraphicsFormat::B10G11R11_UFloatPack32;
        m_UseRGBM = false;
    } else {
        m_DefaultHDRFormat = render::ColorSpaces::activeColorSpace() == render::ColorSpace::Linear
                                 ? render::GraphicsFormat::R8G8B8A8_SRGB
                                 : render::GraphicsFormat::R8G8B8A8_UNorm;
        m_UseRGBM = true;
    }

    ShaderConstants::_Params = Shader::PropertyToID("_Params");
    ShaderConstants::_SourceTexLowMip = Shader::PropertyToID("_SourceTexLowMip");
    ShaderConstants::_Bloom_Params = Shader::PropertyToID("_Bloom_Params");
    for (int i = 0; i < GetMaxPyramidSize(); ++i) {
        ShaderConstants::_BloomMipUp[static_cast<std::size_t>(i)] = Shader::PropertyToID("_BloomMipUp" + std::to_string(i));
        ShaderConstants::_BloomMipDown[static_cast<std::size_t>(i)] = Shader::PropertyToID("_BloomMipDown" + std::to_string(i));
    }
}

void MVPostEffectPass::Configure(render::CommandBuffer& cmd, const render::RenderTextureDescriptor& cameraTextureDescriptor) {
    // Without a bloom material the pass was never set up: it has no target to take.
    if (m_bloomSourceRTHandle.id() < 0) return;
    render::RenderTextureDescriptor descriptor = cameraTextureDescriptor;
    descriptor.depthBufferBits = 0;
    cmd.GetTemporaryRT(m_bloomSourceRTHandle.id(), descriptor, render::FilterMode::Bilinear);
    ConfigureTarget(m_bloomSourceRTHandle.Identifier());
}

void MVPostEffectPass::FrameCleanup(render::CommandBuffer& cmd) {
    if (m_bloomSourceRTHandle.id() >= 0) cmd.ReleaseTemporaryRT(m_bloomSourceRTHandle.id());
}

void MVPostEffectPass::Execute(render::ScriptableRenderContext& context, const render::RenderingData& renderingData) {
    if (!m_targetMaterial || !m_combineBloomMaterial) return;
    render::CommandBuffer* cmd = render::CommandBufferPool::Get("Bloom");
    if (m_enable) {
        cmd->Clear();
        SetupBloom(*cmd, renderingData.cameraData.cameraTargetDescriptor);
    }
    context.ExecuteCommandBuffer(*cmd);
    render::CommandBufferPool::Release(cmd);
}

int MVPostEffectPass::PyramidLevels(int width, int height) const {
    const int maxSize = std::max(width >> 1, height >> 1);
    // A target of one pixel has no half size: the log would be minus infinity.
    const int iterations = maxSize < 1 ? 0 : static_cast<int>(std::floor(std::log2(static_cast<float>(maxSize)) - 1.0f));
    const int skip = settings ? settings->BloomSkipIteration : 0;
    // Subtract as 64 bits: a skip near the int limits must not overflow.
    const long long levels = std::min<long long>(static_cast<long long>(iterations) - skip, GetMaxPyramidSize());
    return static_cast<int>(std::max<long long>(levels, 1));
}

void MVPostEffectPass::SetupBloom(render::CommandBuffer& cmd, const render::RenderTextureDescriptor& cameraTarget) {
    using render::FilterMode;
    using render::RenderTargetIdentifier;
    const MVPostEffectSettings& s = *settings;
    const auto& down = ShaderConstants::_BloomMipDown;
    const auto& up = ShaderConstants::_BloomMipUp;
    const int sourceTex = Shader::PropertyToID("_SourceTex");

    cmd.Blit(source, m_bloomSourceRTHandle.Identifier());

    int tw = cameraTarget.width >> 1;
    int th = cameraTarget.height >> 1;
    const int levels = PyramidLevels(cameraTarget.width, cameraTarget.height);

    const float scatter = s.BloomScatter >= 0.0f ? 0.05f + 0.9f * std::min(s.BloomScatter, 1.0f) : 0.05f;
    const float threshold = render::ColorSpaces::GammaToLinearSpace(s.BloomThreshold);
    m_targetMaterial->SetVector(ShaderConstants::_Params, {scatter, kClampMax, threshold, threshold * 0.5f});
    m_targetMaterial->DisableKeyword("_BLOOM_HQ");
    m_targetMaterial->SetKeyword("_USE_RGBM", m_UseRGBM);

    render::RenderTextureDescriptor level = cameraTarget;
    level.width = tw;
    level.height = th;
    level.depthBufferBits = 0;
    level.graphicsFormat = m_DefaultHDRFormat;
    level.msaaSamples = 1;

    cmd.GetTemporaryRT(down[0], level, FilterMode::Bilinear);
    cmd.GetTemporaryRT(up[0], level, FilterMode::Bilinear);
    cmd.SetGlobalTexture(sourceTex, source);
    cmd.Blit(source, down[0], m_targetMaterial, kPrefilterPass);

    for (int i = 1; i < levels; ++i) {
        const auto at = static_cast<std::size_t>(i);
        tw = std::max(1, tw >> 1);
        th = std::max(1, th >> 1);
        level.width = tw;
        level.height = th;
        cmd.GetTemporaryRT(down[at], level, FilterMode::Bilinear);
        cmd.GetTemporaryRT(up[at], level, FilterMode::Bilinear);
        cmd.SetGlobalTexture(sourceTex, down[at - 1]);
        cmd.Blit(down[at - 1], up[at], m_targetMaterial, kBlurHorizontalPass);
        cmd.SetGlobalTexture(sourceTex, up[at]);
        cmd.Blit(up[at], down[at], m_targetMaterial, kBlurVerticalPass);
    }

    for (int i = levels - 2; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        const int low = i == levels - 2 ? down[at + 1] : up[at + 1];
        const int high = down[at];
        cmd.SetGlobalTexture(ShaderConstants::_SourceTexLowMip, low);
        cmd.SetGlobalTexture(sourceTex, high);
        cmd.SetRenderTarget(up[at], render::RenderBufferLoadAction::DontCare, render::RenderBufferStoreAction::Store,
                            render::RenderBufferLoadAction::DontCare, render::RenderBufferStoreAction::DontCare);
        cmd.Blit(high, RenderTargetIdentifier::CurrentActive(), m_targetMaterial, kUpsamplePass);
    }

    cmd.SetGlobalTexture("_Bloom_Texture", up[0]);
    glm::vec4 tint = s.BloomTint;
    const float luminance = render::ColorSpaces::Luminance(tint);
    tint = luminance > 0.0f ? tint * (1.0f / luminance) : glm::vec4(1.0f);
    m_combineBloomMaterial->SetVector(ShaderConstants::_Bloom_Params, {s.BloomIntensity, tint.r, tint.g, tint.b});
    cmd.SetGlobalTexture(sourceTex, m_bloomSourceRTHandle.Identifier());
    cmd.Blit(m_bloomSourceRTHandle.Identifier(), source, m_combineBloomMaterial);

    for (int i = 0; i < levels; ++i) {
        cmd.ReleaseTemporaryRT(down[static_cast<std::size_t>(i)]);
        cmd.ReleaseTemporaryRT(up[static_cast<std::size_t>(i)]);
    }
}

}  // namespace Project::Rendering
