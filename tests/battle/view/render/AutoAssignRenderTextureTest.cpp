/*
 * Checks how a render texture is given to a camera and a raw image while an
 * AutoAssignRenderTexture is active, and taken away afterwards. A shared texture has the size of
 * the screen and goes back to a static pool for the next user; a custom one follows its own size
 * and stays out of the pool. Activating the object assigns the texture and deactivating it takes
 * the texture back, so the tests set their fields while the object is inactive.
 */
#include <gtest/gtest.h>

#include "battle/view/render/AutoAssignRenderTexture.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace Project {
namespace {

class AutoAssignRenderTextureTest : public ::testing::Test {
protected:
    // The pool is static and outlives a test, so it is emptied on both sides; a leftover texture
    // would otherwise be handed out with the wrong size.
    void SetUp() override { AutoAssignRenderTexture::renderTexturePool().clear(); }
    void TearDown() override {
        AutoAssignRenderTexture::renderTexturePool().clear();
        engine::Screen::Reset();
        engine::Application::Reset();
    }

    // An inactive object with a camera and an assigner showing into a new raw image.
    AutoAssignRenderTexture* Make(AutoAssignRenderTexture::Source source, engine::Transform* imageParent = nullptr) {
        auto* go = engine::GameObject::Create("Display");
        // Keeps the assigner from running before its image and source type are set; the caller
        // activates the object when the rest is ready.
        go->SetActive(false);
        go->AddComponent<render::Camera>();
        auto* imageObject = engine::GameObject::Create("Image", imageParent);
        imageObject->AddComponent<ui::RectTransform>();
        auto* assigner = go->AddComponent<AutoAssignRenderTexture>();
        assigner->setToRawImage = imageObject->AddComponent<ui::RawImage>();
        assigner->sourceType = source;
        return assigner;
    }
};

TEST_F(AutoAssignRenderTextureTest, SharedTexturesReturnToThePoolAndAreReusedAtAnyScreenSize) {
    engine::Screen::SetResolution(540, 960);
    auto* first = Make(AutoAssignRenderTexture::Source::Shared);
    first->gameObject()->SetActive(true);
    engine::Application::RunFrame(0.016f);  // Start finds the camera
    auto* camera = first->GetComponent<render::Camera>();
    const auto texture = camera->targetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 540);
    EXPECT_EQ(texture->height(), 960);
    EXPECT_EQ(first->setToRawImage->renderTexture(), texture);

    // Deactivating clears the texture from both camera and image before it is offered to others,
    // so two users do not share one target.
    first->gameObject()->SetActive(false);
    EXPECT_FALSE(camera->targetTexture());
    EXPECT_FALSE(first->setToRawImage->renderTexture());
    EXPECT_EQ(AutoAssignRenderTexture::renderTexturePool().size(), 1u);

    // The pool hands out what it has without comparing sizes, so the new resolution has no effect
    // on a reused texture.
    engine::Screen::SetResolution(1080, 1920);
    auto* second = Make(AutoAssignRenderTexture::Source::Shared);
    second->gameObject()->SetActive(true);
    EXPECT_EQ(second->setToRawImage->renderTexture(), texture);  // the same object, still 540 x 960
    EXPECT_EQ(texture->width(), 540);
    EXPECT_TRUE(AutoAssignRenderTexture::renderTexturePool().empty());
}

TEST_F(AutoAssignRenderTextureTest, CustomTexturesFollowTheirSizeAndAreNotPooled) {
    auto* assigner = Make(AutoAssignRenderTexture::Source::Custom);
    assigner->customSize = {64, 32};
    assigner->gameObject()->SetActive(true);
    const auto old = assigner->setToRawImage->renderTexture();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->width(), 64);
    EXPECT_EQ(old->graphicsFormat(), render::GraphicsFormat::B8G8R8A8_UNorm);
    // Created by hand so that IsCreated turning false later proves the old texture was released.
    old->Create();

    assigner->customSize = {128, 128};
    // The size went from 64 x 32 to 128 x 128, so a new texture replaces the old one. Calling
    // assign again with an unchanged size keeps the same object.
    assigner->assign();
    const auto replaced = assigner->setToRawImage->renderTexture();
    EXPECT_NE(replaced, old);
    EXPECT_EQ(replaced->width(), 128);
    EXPECT_FALSE(old->IsCreated());
    assigner->assign();
    EXPECT_EQ(assigner->setToRawImage->renderTexture(), replaced);

    // A texture to copy gives its format; the size stays the custom one.
    auto source = std::make_shared<render::RenderTexture>(render::RenderTextureDescriptor{
        .width = 8, .height = 8, .graphicsFormat = render::GraphicsFormat::R16G16B16A16_SFloat});
    assigner->gameObject()->SetActive(false);
    EXPECT_TRUE(AutoAssignRenderTexture::renderTexturePool().empty());
    assigner->renderTextureSource = source;
    assigner->gameObject()->SetActive(true);
    EXPECT_EQ(assigner->setToRawImage->renderTexture()->graphicsFormat(), render::GraphicsFormat::R16G16B16A16_SFloat);
    EXPECT_EQ(assigner->setToRawImage->renderTexture()->width(), 128);
}

TEST_F(AutoAssignRenderTextureTest, ASharedImageUnderACanvasScalerIsSizedToTheReferenceResolution) {
    engine::Screen::SetResolution(540, 960);
    auto* canvas = engine::GameObject::Create("Canvas");
    auto* scaler = canvas->AddComponent<ui::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    // Match 1 scales by height: 960 / 1920 = 0.5, and the screen divided by that gives 540 / 0.5 =
    // 1080 by 960 / 0.5 = 1920.
    scaler->SetMatchWidthOrHeight(1.0f);
    auto* assigner = Make(AutoAssignRenderTexture::Source::Shared, canvas->transform());
    assigner->gameObject()->SetActive(true);
    auto* rect = ui::RectTransform::Of(assigner->setToRawImage->transform());
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(1080, 1920));

    // A match outside 0..1 is clamped: 3 counts as 1.
    assigner->gameObject()->SetActive(false);
    // The height now gives 960 / 960 = 1, so the size equals the screen. Matching by width would
    // give 540 / 1080 = 0.5 and a different result, which shows that 3 ended up at the height
    // side.
    scaler->SetReferenceResolution({1080, 960});
    scaler->SetMatchWidthOrHeight(3.0f);
    // The size is worked out on activation, hence the switch off and on around the new settings.
    assigner->gameObject()->SetActive(true);
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(540, 960));
}

}  // namespace
}  // namespace Project
