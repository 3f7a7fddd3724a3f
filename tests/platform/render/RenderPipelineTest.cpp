/*
 * Checks the rendering layer on the CPU: pixel storage in render textures, command buffers run by
 * a context, and the order in which a renderer calls its passes. Commands are first recorded in a
 * CommandBuffer and take effect when ScriptableRenderContext executes it. The renderer test
 * follows the hooks through a shared log, which the passes of one feature write to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScriptableRenderContext.h"
#include "platform/render/ScriptableRenderer.h"

namespace render {
namespace {

// Builds a descriptor that keeps floats unless another format is given, so the 1 by 1 targets
// below match each other in every field set here.
RenderTextureDescriptor Descriptor(int w, int h, GraphicsFormat format = GraphicsFormat::R32G32B32A32_SFloat) {
    RenderTextureDescriptor d;
    d.width = w;
    d.height = h;
    d.graphicsFormat = format;
    return d;
}

TEST(RenderTextureTest, PixelsKeepFloatsOrBytesAfterTheFormat) {
    RenderTexture hdr(Descriptor(2, 2));
    hdr.SetPixel(1, 0, {2.5f, -1.0f, 0.5f, 1.0f});
    EXPECT_EQ(hdr.GetPixel(1, 0), glm::vec4(2.5f, -1.0f, 0.5f, 1.0f));
    // x 5 becomes 1 and y -3 becomes 0, which is the pixel set above.
    EXPECT_EQ(hdr.GetPixel(5, -3), glm::vec4(2.5f, -1.0f, 0.5f, 1.0f));  // clamped to the edge

    RenderTexture ldr(Descriptor(2, 2, GraphicsFormat::R8G8B8A8_UNorm));
    ldr.SetPixel(0, 0, {2.5f, -1.0f, 0.5f, 1.0f});
    // Bytes hold 0 to 1 only, so 2.5 and -1 are cut to the ends, and 0.5 * 255 = 127.5 is rounded
    // up to 128.
    EXPECT_EQ(ldr.GetPixel(0, 0), glm::vec4(1.0f, 0.0f, 128.0f / 255.0f, 1.0f));
    ldr.Release();
    EXPECT_EQ(ldr.GetPixel(0, 0), glm::vec4(0.0f));  // a new image after a release
}

TEST(ScriptableRenderContextTest, BlitsResampleTemporaryTargetsAndRecordWhatRan) {
    auto source = std::make_shared<RenderTexture>(Descriptor(2, 1));
    source->SetPixel(0, 0, {1, 0, 0, 1});
    source->SetPixel(1, 0, {0, 0, 1, 1});
    auto material = std::make_shared<Material>("Blur");
    material->SetVector("_Params", {1, 2, 3, 4});

    const int small = Shader::PropertyToID("_Small");
    CommandBuffer cmd("Test");
    cmd.GetTemporaryRT(small, Descriptor(1, 1), FilterMode::Bilinear);
    cmd.Blit(source, small, material, 2);
    cmd.SetGlobalTexture("_Shown", small);
    cmd.ReleaseTemporaryRT(small);
    material->SetVector("_Params", {5, 6, 7, 8});  // read when the buffer runs

    ScriptableRenderContext context;
    context.ExecuteCommandBuffer(cmd);
    const auto& ran = context.executed();
    // One entry for each recorded command, in order: get, blit, set global, release. The blit is
    // therefore at index 1.
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[1].kind, RenderCommand::Kind::Blit);
    EXPECT_EQ(ran[1].bufferName, "Test");
    EXPECT_EQ(ran[1].target.name(), "_Small");
    EXPECT_EQ(ran[1].pass, 2);
    ASSERT_TRUE(ran[1].material);
    // The values set after recording show up here, so a recorded blit refers to the material and
    // does not freeze its values.
    EXPECT_EQ(ran[1].material->GetVector("_Params"), glm::vec4(5, 6, 7, 8));
    EXPECT_EQ(ran[1].width, 1);
    auto shown = context.globalTexture(Shader::PropertyToID("_Shown"));
    ASSERT_TRUE(shown);
    // The texture stays readable through the global name although its temporary name was released
    // in the same buffer. Red and blue each give half to the single pixel.
    EXPECT_EQ(shown->GetPixel(0, 0), glm::vec4(0.5f, 0.0f, 0.5f, 1.0f));  // the two pixels blended
    EXPECT_EQ(context.temporaryCount(), 0u);

    // A released target of the same descriptor is handed out again, cleared.
    CommandBuffer again("Again");
    again.GetTemporaryRT(Shader::PropertyToID("_Other"), Descriptor(1, 1), FilterMode::Point);
    context.ExecuteCommandBuffer(again);
    // Neither the new name nor the other filter mode prevents the reuse. The test's old pointer
    // now sees the cleared image, so a released target must not be counted on to keep its pixels.
    EXPECT_EQ(context.temporaryTexture(Shader::PropertyToID("_Other")), shown);
    EXPECT_EQ(shown->GetPixel(0, 0), glm::vec4(0.0f));
}

// A pass that writes down the hooks it gets.
class LoggingPass : public ScriptableRenderPass {
public:
    LoggingPass(std::string name, RenderPassEvent event, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {
        SetRenderPassEvent(event);
    }
    void OnCameraSetup(CommandBuffer&, const RenderingData&) override { log_.push_back(name_ + ".setup"); }
    void Configure(CommandBuffer&, const RenderTextureDescriptor& d) override {
        log_.push_back(name_ + ".configure " + std::to_string(d.width) + "x" + std::to_string(d.height));
    }
    void Execute(ScriptableRenderContext&, const RenderingData&) override { log_.push_back(name_ + ".execute"); }
    void OnCameraCleanup(CommandBuffer&) override { log_.push_back(name_ + ".cleanup"); }
    void FrameCleanup(CommandBuffer&) override { log_.push_back(name_ + ".frame"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Queues its late pass before its early one, so the order in the log can only come from the
// events. The renderer gets plain pointers to the members, so the feature must stay alive while
// they are queued.
class LoggingFeature : public ScriptableRendererFeature {
public:
    explicit LoggingFeature(std::vector<std::string>& log)
        : late_("late", RenderPassEvent::AfterRendering, log), early_("early", RenderPassEvent::BeforeRendering, log) {}
    void Create() override { ++created; }
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override {
        renderer.EnqueuePass(&late_);
        renderer.EnqueuePass(&early_);
    }
    int created = 0;

private:
    LoggingPass late_;
    LoggingPass early_;
};

TEST(ScriptableRendererTest, PassesRunInEventOrderWithSetUpFirstAndCleanUpLast) {
    std::vector<std::string> log;
    auto feature = std::make_shared<LoggingFeature>(log);
    ScriptableRenderer renderer;
    renderer.AddRendererFeature(feature);
    // Adding the feature already calls Create, before any camera is rendered.
    EXPECT_EQ(feature->created, 1);

    auto* camera = engine::GameObject::Create("Camera")->AddComponent<Camera>();
    camera->SetTargetTexture(std::make_shared<RenderTexture>(64, 32));
    renderer.RenderCamera(*camera);
    // Each stage finishes for all passes before the next begins: set up and configure pass by
    // pass, then execute, camera cleanup and frame cleanup. The size given to Configure is that of
    // the camera's target texture.
    EXPECT_EQ(log, (std::vector<std::string>{"early.setup", "early.configure 64x32", "late.setup", "late.configure 64x32",
                                             "early.execute", "late.execute", "early.cleanup", "late.cleanup", "early.frame",
                                             "late.frame"}));
    // Every command buffer borrowed for the frame has to be back in the pool.
    EXPECT_EQ(CommandBufferPool::borrowedCount(), 0u);
    // There is no fixture here, so the test removes its own camera from the engine.
    engine::Application::Reset();
}

}  // namespace
}  // namespace render
