/*
 * Renders single camera frames through the bloom feature and checks the recorded command list
 * instead of pixels. The fixture holds the feature, its two materials and the last camera target;
 * a test edits the settings, lets the feature rebuild its pass, renders, and then reads levels,
 * blits, formats and material values from the result. Commands of the "Bloom" buffer are judged
 * apart from the full frame list, because the source copy is taken and released outside that
 * buffer. Graphics support and colour space are global, so they are put back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/view/render/MVPostEffectRenderFeature.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorSpace.h"
#include "platform/render/GraphicsSupport.h"
#include "platform/render/ScriptableRenderer.h"

namespace Project::Rendering {
namespace {

using render::RenderCommand;
using Kind = RenderCommand::Kind;

class MVPostEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        feature->settings.enableBloom = true;
        feature->settings.bloomMaterial = bloom;
        feature->settings.combineMaterial = combine;
        // The tests tell the bloom steps apart by pass index: 0 prefilter, 1 horizontal blur, 2
        // vertical blur, 3 upsample. The material therefore needs four passes.
        bloom->SetPassCount(4);
    }
    void TearDown() override {
        // One test switches off a blend format and ends in Gamma space. Left in place, both would
        // carry over into tests that expect a linear threshold and no RGBM keyword.
        render::GraphicsSupport::Reset();
        render::ColorSpaces::SetActiveColorSpace(render::ColorSpace::Linear);
        engine::Application::Reset();
    }

    // One frame of a camera rendering into a target of that size; the commands of the
    // "Bloom" buffer, and all commands in `all`.
    std::vector<RenderCommand> Render(int width, int height) {
        // A new renderer for each call starts with an empty command list. It ends with this
        // function, so the commands are copied out into `all`.
        render::ScriptableRenderer renderer;
        renderer.AddRendererFeature(feature);
        auto* camera = engine::GameObject::Create("Camera")->AddComponent<render::Camera>();
        // Held by the fixture so that the texture outlives this call. The name set below is how
        // the tests recognise the camera target among the recorded sources and targets.
        target = std::make_shared<render::RenderTexture>(width, height);
        target->SetName("CameraTarget");
        camera->SetTargetTexture(target);
        renderer.RenderCamera(*camera);
        all = renderer.context().executed();
        std::vector<RenderCommand> bloomCommands;
        for (const auto& c : all)
            if (c.bufferName == "Bloom") bloomCommands.push_back(c);
        return bloomCommands;
    }
    // The returned pointers point into `commands`, so the caller must keep that vector alive and
    // unchanged while using them. Passing the result of Render directly would leave them dangling.
    // Asking for a material leaves out blits that merely copy.
    static std::vector<const RenderCommand*> Blits(const std::vector<RenderCommand>& commands, int pass) {
        std::vector<const RenderCommand*> out;
        for (const auto& c : commands)
            if (c.kind == Kind::Blit && c.pass == pass && c.material) out.push_back(&c);
        return out;
    }
    // Counts the requests for a down texture, one per level. Calling rfind with position 0 is a
    // starts-with test, so "_BloomMipDown0" to "_BloomMipDown7" give 8 while the "_BloomMipUp"
    // names are skipped.
    static int Levels(const std::vector<RenderCommand>& commands) {
        int count = 0;
        for (const auto& c : commands)
            if (c.kind == Kind::GetTemporaryRT && c.target.kind() == render::RenderTargetIdentifier::Kind::None &&
                render::Shader::PropertyName(c.propertyId).rfind("_BloomMipDown", 0) == 0)
                ++count;
        return count;
    }

    std::shared_ptr<MVPostEffectRenderFeature> feature = std::make_shared<MVPostEffectRenderFeature>();
    // The feature's settings share these two instances, so values written into them during a frame
    // can be read back here afterwards.
    render::MaterialPtr bloom = std::make_shared<render::Material>("Bloom");
    render::MaterialPtr combine = std::make_shared<render::Material>("BloomCombine");
    std::shared_ptr<render::RenderTexture> target;
    std::vector<RenderCommand> all;
};

TEST_F(MVPostEffectTest, AFullHdTargetBuildsEightLevelsInThePassOrder) {
    const auto cmds = Render(1920, 1080);
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(Levels(cmds), 8);

    // The copy of the source comes first; the prefilter reads the source into down[0].
    EXPECT_EQ(cmds[0].kind, Kind::Blit);
    EXPECT_EQ(cmds[0].source.name(), "CameraTarget");
    EXPECT_EQ(cmds[0].target.name(), "_BloomSourceRT");
    const auto prefilter = Blits(cmds, 0);
    ASSERT_EQ(prefilter.size(), 1u);
    EXPECT_EQ(prefilter[0]->target.name(), "_BloomMipDown0");
    // The chain starts at half the camera size: 1920x1080 becomes 960x540.
    EXPECT_EQ(prefilter[0]->width, 960);
    EXPECT_EQ(prefilter[0]->height, 540);

    const auto horizontal = Blits(cmds, 1);
    const auto vertical = Blits(cmds, 2);
    // The prefilter fills level 0, so 8 levels leave 7 to blur, each with one horizontal and one
    // vertical blit.
    ASSERT_EQ(horizontal.size(), 7u);
    ASSERT_EQ(vertical.size(), 7u);
    EXPECT_EQ(horizontal[0]->source.name(), "_BloomMipDown0");
    // The up texture of a level serves as scratch space between the two blurs, as the vertical
    // blur could not read and write the same texture.
    EXPECT_EQ(horizontal[0]->target.name(), "_BloomMipUp1");
    EXPECT_EQ(vertical[0]->source.name(), "_BloomMipUp1");
    EXPECT_EQ(vertical[0]->target.name(), "_BloomMipDown1");
    EXPECT_EQ(vertical[6]->target.name(), "_BloomMipDown7");
    // Level 7 is level 0 halved seven times and rounded down: 960 / 128 = 7.5 gives 7, and 540 /
    // 128 = 4.2 gives 4.
    EXPECT_EQ(vertical[6]->width, 7);
    EXPECT_EQ(vertical[6]->height, 4);

    // Upsampling from the smallest level: its first low mip is down[7], the later ones up[i+1].
    const auto upsample = Blits(cmds, 3);
    ASSERT_EQ(upsample.size(), 7u);
    EXPECT_EQ(upsample[0]->source.name(), "_BloomMipDown6");
    // This blit draws into whatever target was bound just before, so its name tells nothing about
    // the level. The width does: 960 / 64 = 15 is level 6, and the SetRenderTarget command checked
    // below names the texture.
    EXPECT_EQ(upsample[0]->target.name(), "CurrentActive");
    EXPECT_EQ(upsample[0]->width, 15);  // drawn into up[6]
    EXPECT_EQ(upsample[6]->width, 960);
    std::vector<std::string> lowMips;
    for (const auto& c : cmds)
        if (c.kind == Kind::SetGlobalTexture && render::Shader::PropertyName(c.propertyId) == "_SourceTexLowMip")
            lowMips.push_back(c.source.name());
    ASSERT_EQ(lowMips.size(), 7u);
    EXPECT_EQ(lowMips[0], "_BloomMipDown7");
    EXPECT_EQ(lowMips[1], "_BloomMipUp6");
    const auto setTarget = std::find_if(cmds.begin(), cmds.end(), [](const RenderCommand& c) { return c.kind == Kind::SetRenderTarget; });
    ASSERT_NE(setTarget, cmds.end());
    EXPECT_EQ(setTarget->target.name(), "_BloomMipUp6");
    // The upsample redraws the whole level, so its old content need not be loaded. The result must
    // be stored because the next upsample reads it as its low mip; depth is not needed at all.
    EXPECT_EQ(setTarget->colorLoad, render::RenderBufferLoadAction::DontCare);
    EXPECT_EQ(setTarget->colorStore, render::RenderBufferStoreAction::Store);
    EXPECT_EQ(setTarget->depthStore, render::RenderBufferStoreAction::DontCare);

    // The composite draws the source copy back with every pass of the combine material, then
    // every level is released; the renderer releases the source copy at the end of the frame.
    const auto composite = std::find_if(cmds.begin(), cmds.end(), [&](const RenderCommand& c) {
        return c.kind == Kind::Blit && c.material && c.material->shaderName() == "BloomCombine";
    });
    ASSERT_NE(composite, cmds.end());
    EXPECT_EQ(composite->source.name(), "_BloomSourceRT");
    EXPECT_EQ(composite->target.name(), "CameraTarget");
    EXPECT_EQ(composite->pass, -1);
    // Counting starts at the composite, so a level released too early would make the sum fall
    // short. The 16 releases are a down and an up texture for each of the 8 levels.
    EXPECT_EQ(std::count_if(composite, cmds.end(), [](const RenderCommand& c) { return c.kind == Kind::ReleaseTemporaryRT; }), 16);
    EXPECT_EQ(all.back().kind, Kind::ReleaseTemporaryRT);
    EXPECT_EQ(render::Shader::PropertyName(all.back().propertyId), "_BloomSourceRT");
    EXPECT_EQ(all.front().kind, Kind::GetTemporaryRT);  // taken by the configure hook
    EXPECT_EQ(all.front().descriptor.depthBufferBits, 0);
}

TEST_F(MVPostEffectTest, LevelCountFollowsSizeAndSkippedIterations) {
    // Skipped iterations are subtracted from the count the size gives, and the result stays within
    // 1 to 16. For 1920x1080, 8 - 2 = 6, while 8 - 40 is raised to 1; the skip of -10 adds levels
    // and ends at the upper bound.
    const struct {
        int width, height, skip, levels;
    } cases[] = {{1920, 1080, 0, 8}, {1920, 1080, 2, 6}, {1920, 1080, 40, 1}, {8, 8, 0, 1}, {1, 1, 0, 1}, {4096, 4, -10, 16}};
    for (const auto& c : cases) {
        feature->settings.BloomSkipIteration = c.skip;
        feature->Create();
        const auto cmds = Render(c.width, c.height);
        EXPECT_EQ(Levels(cmds), c.levels) << c.width << "x" << c.height << " skip " << c.skip;
        // With a single level there is nothing smaller to blur into or to upsample from, so passes
        // 1 and 3 must not appear.
        if (c.levels == 1) {
            // The prefilter and the composite only.
            EXPECT_EQ(Blits(cmds, 0).size(), 1u);
            EXPECT_TRUE(Blits(cmds, 1).empty());
            EXPECT_TRUE(Blits(cmds, 3).empty());
        }
    }
}

TEST_F(MVPostEffectTest, ParamsCarryScatterClampAndLinearThreshold) {
    // Scatter is limited to 0..1 and then mapped onto 0.05..0.95: 0.5 gives 0.05 + 0.9 * 0.5 =
    // 0.5, and 2.0 gives the same 0.95 as 1.0.
    const struct {
        float scatter, sent;
    } cases[] = {{1.0f, 0.95f}, {0.0f, 0.05f}, {-1.0f, 0.05f}, {2.0f, 0.95f}, {0.5f, 0.5f}};
    feature->settings.BloomThreshold = 0.5f;
    for (const auto& c : cases) {
        feature->settings.BloomScatter = c.scatter;
        feature->Create();
        const auto cmds = Render(64, 64);
        const auto prefilter = Blits(cmds, 0);
        ASSERT_EQ(prefilter.size(), 1u);
        const glm::vec4 params = prefilter[0]->material->GetVector("_Params");
        EXPECT_FLOAT_EQ(params.x, c.sent) << c.scatter;
        EXPECT_FLOAT_EQ(params.y, 65472.0f);
        // The sRGB curve turns 0.5 into ((0.5 + 0.055) / 1.055)^2.4 = 0.21404. The w component is
        // half of that, 0.10702.
        EXPECT_NEAR(params.z, 0.21404f, 1e-5f);  // 0.5 in gamma space
        EXPECT_NEAR(params.w, 0.10702f, 1e-5f);
        EXPECT_FALSE(prefilter[0]->material->IsKeywordEnabled("_BLOOM_HQ"));
        EXPECT_FALSE(prefilter[0]->material->IsKeywordEnabled("_USE_RGBM"));
    }
}

TEST_F(MVPostEffectTest, TintIsDividedByItsLuminanceAndBlackBecomesWhite) {
    // Dividing by luminance keeps the hue but evens out the brightness: pure red has luminance
    // 0.2126729, so its red channel becomes about 4.70. Black has luminance 0 and cannot be
    // divided, hence the white fallback.
    const struct {
        glm::vec4 tint;
        glm::vec3 sent;
    } cases[] = {{{0, 0, 0, 1}, {1, 1, 1}}, {{1, 1, 1, 1}, {1, 1, 1}}, {{1, 0, 0, 1}, {1 / 0.2126729f, 0, 0}}};
    feature->settings.BloomIntensity = 2.5f;
    for (const auto& c : cases) {
        feature->settings.BloomTint = c.tint;
        feature->Create();
        Render(32, 32);
        const glm::vec4 params = combine->GetVector("_Bloom_Params");
        EXPECT_FLOAT_EQ(params.x, 2.5f);
        EXPECT_NEAR(params.y, c.sent.x, 1e-4f);
        EXPECT_NEAR(params.z, c.sent.y, 1e-4f);
        EXPECT_NEAR(params.w, c.sent.z, 1e-4f);
    }
}

TEST_F(MVPostEffectTest, WithoutPackedFloatBlendingLevelsAreEightBitRgbm) {
    render::GraphicsSupport::SetFormatSupported(render::GraphicsFormat::B10G11R11_UFloatPack32, render::FormatUsage::Blend, false);
    const struct {
        render::ColorSpace space;
        render::GraphicsFormat format;
    } cases[] = {{render::ColorSpace::Linear, render::GraphicsFormat::R8G8B8A8_SRGB},
                 {render::ColorSpace::Gamma, render::GraphicsFormat::R8G8B8A8_UNorm}};
    for (const auto& c : cases) {
        render::ColorSpaces::SetActiveColorSpace(c.space);
        feature->Create();
        // Checked before any frame is rendered, so Create itself has to settle the format choice
        // from the current support and colour space.
        EXPECT_TRUE(feature->pass()->useRGBM());
        const auto cmds = Render(64, 64);
        EXPECT_TRUE(Blits(cmds, 0).at(0)->material->IsKeywordEnabled("_USE_RGBM"));
        // The source copy is not taken in the "Bloom" buffer, so the first request found here is a
        // bloom level.
        const auto level = std::find_if(cmds.begin(), cmds.end(), [](const RenderCommand& cmd) { return cmd.kind == Kind::GetTemporaryRT; });
        ASSERT_NE(level, cmds.end());
        EXPECT_EQ(level->descriptor.graphicsFormat, c.format);
    }
}

TEST_F(MVPostEffectTest, DisabledOrIncompleteSettingsRecordNothing) {
    feature->settings.enableBloom = false;
    feature->Create();
    EXPECT_TRUE(Render(64, 64).empty());
    EXPECT_EQ(all.size(), 2u);  // the source copy is still taken and released

    feature->settings.enableBloom = true;
    feature->settings.combineMaterial = nullptr;
    feature->Create();
    EXPECT_TRUE(Render(64, 64).empty());

    // Without a bloom material the pass is never set up: it takes no target either.
    feature->settings.bloomMaterial = nullptr;
    feature->Create();
    EXPECT_FALSE(feature->pass()->enabled());
    EXPECT_TRUE(Render(64, 64).empty());
    EXPECT_TRUE(all.empty());
}

}  // namespace
}  // namespace Project::Rendering
