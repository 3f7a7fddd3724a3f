/*
 * Places canvases on a screen and compares the resulting scale, position and size with
 * hand-computed numbers. A canvas is made on a fresh rectangle, configured, and then laid out by
 * an explicit UpdateLayout call, since a changed screen size or camera setting shows in the
 * checked values after that call. The remaining checks send points from screen to rectangle and
 * back, without a camera and through one, and look up canvases along the parent chain.
 */
#include "UiTestSupport.h"

#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransformUtility.h"

namespace {

using uitest::ExpectNear;

class CanvasTest : public uitest::UiTest {
protected:
    // The canvas sits on the same object as its rectangle, so canvas->transform() can serve as the
    // parent for child rectangles. Layout is left to the caller, who first sets the mode, camera
    // or scaler.
    ui::Canvas* MakeCanvas() {
        ui::RectTransform* rect = MakeRect("Canvas");
        return rect->gameObject()->AddComponent<ui::Canvas>();
    }
};

TEST_F(CanvasTest, ScalerMatchesWidthOrHeightInLogSpace) {
    ui::CanvasScaler scaler;
    scaler.SetUiScaleMode(ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    // Each screen gives two ratios to the reference, 1080 / 1080 = 1 by width and 3840 / 1920 = 2
    // by height for the tall one. The match value blends their logarithms, so 0.5 gives 2^0.5 =
    // 1.414 and not the plain average 1.5.
    const Case cases[] = {
        {{2160, 3840}, 0.0f, 2.0f},
        {{1080, 3840}, 0.0f, 1.0f},   // by width
        {{1080, 3840}, 1.0f, 2.0f},   // by height
        {{1080, 3840}, 0.5f, 1.41421356f},
        {{1080, 3840}, 7.0f, 2.0f},   // clamped to 1
    };
    for (const Case& c : cases) {
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // With ratios 1 and 2, Expand takes the smaller and Shrink the larger; the match value of 7
    // left over from the loop plays no part.
    scaler.SetScreenMatchMode(ui::CanvasScaler::ScreenMatchMode::Expand);
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({1080, 3840}), 1.0f);
    scaler.SetScreenMatchMode(ui::CanvasScaler::ScreenMatchMode::Shrink);
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({1080, 3840}), 2.0f);
    // A zero reference has no usable ratio, so the factor falls back to 1 instead of dividing by
    // zero.
    scaler.SetReferenceResolution({0, 0});
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({1080, 3840}), 1.0f);
}

TEST_F(CanvasTest, OverlayCanvasCoversTheScreenAndScreenPointsMapIntoItsRectangles) {
    engine::Screen::SetResolution(1080, 2160);
    ui::Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<ui::CanvasScaler>();
    scaler->SetUiScaleMode(ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({540, 1080});
    canvas->UpdateLayout();
    // 1080 / 540 and 2160 / 1080 both give 2, so the rectangle stays at reference size while its
    // centre lies at half the screen in pixels.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    ui::RectTransform* rect = canvas->rectTransform();
    EXPECT_EQ(rect->rect().size(), glm::vec2(540, 1080));
    ExpectNear(canvas->transform()->position(), {540, 1080, 0});

    ui::RectTransform* panel = MakeRect("Panel", canvas->transform());
    panel->SetAnchoredPosition({100, 50});
    glm::vec2 local;
    // The null camera stands for an overlay canvas, where world units are screen pixels: 540 + 100
    // * 2 = 740 and 1080 + 50 * 2 = 1180.
    ASSERT_TRUE(ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {740, 1180}, nullptr, local));
    ExpectNear(local, {100, 50});
    ExpectNear(ui::RectTransformUtility::WorldToScreenPoint(nullptr, panel->transform()->position()), {740, 1180});
    // A new screen size is followed on the next layout, and the panel keeps its place.
    engine::Screen::SetResolution(1080, 1080);
    canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);  // matched by width
    // The factor stays 2 because the width did not change, so the height becomes 1080 / 2 = 540.
    EXPECT_EQ(rect->rect().size(), glm::vec2(540, 540));
    ExpectNear(panel->anchoredPosition(), {100, 50});
}

TEST_F(CanvasTest, CameraCanvasFillsTheCameraViewAndConvertsThroughIt) {
    auto* cameraObject = engine::GameObject::Create("UICamera");
    cameraObject->transform()->SetPosition({0, 0, -50});
    auto* camera = cameraObject->AddComponent<render::Camera>();
    camera->SetOrthographicSize(9.6f);
    ui::Canvas* canvas = MakeCanvas();
    canvas->SetRenderMode(ui::Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(10);
    canvas->UpdateLayout();
    // The plane lies 10 in front of the camera: -50 + 10 = -40. Orthographic size is half the view
    // height, so 19.2 units cover 1920 pixels and one canvas unit is 0.01 world units.
    ExpectNear(canvas->transform()->position(), {0, 0, -40});
    EXPECT_NEAR(canvas->transform()->localScale().x, 19.2f / 1920.0f, 1e-6f);

    ui::RectTransform* hud = MakeRect("HUD", canvas->transform());
    hud->SetAnchoredPosition({270, -480});  // a quarter of the screen right and down of centre
    const glm::vec2 screen = ui::RectTransformUtility::WorldToScreenPoint(camera, hud->transform()->position());
    // From the centre (540, 960), 270 right and 480 down gives (810, 480).
    ExpectNear(screen, {810, 480});
    glm::vec2 local;
    ASSERT_TRUE(ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas->rectTransform(), screen, camera, local));
    ExpectNear(local, {270, -480}, 1e-2f);

    // A camera looking along the canvas plane never meets it.
    cameraObject->transform()->SetEulerAngles({0, 90, 0});
    EXPECT_FALSE(ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas->rectTransform(), screen, camera, local));
    // A failed conversion also clears the output, which still held about (270, -480) from the call
    // before.
    EXPECT_EQ(local, glm::vec2(0.0f));
}

TEST_F(CanvasTest, NearestCanvasAboveARectangleAndRootCanvases) {
    ui::Canvas* root = MakeCanvas();
    ui::RectTransform* middle = MakeRect("Middle", root->transform());
    auto* nested = middle->gameObject()->AddComponent<ui::Canvas>();
    ui::RectTransform* leaf = MakeRect("Leaf", middle->transform());
    EXPECT_EQ(ui::Canvas::FindInParents(leaf->transform()), nested);
    EXPECT_TRUE(root->isRootCanvas());
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), root);

    middle->gameObject()->SetActive(false);
    EXPECT_EQ(ui::Canvas::FindInParents(leaf->transform()), nested);  // inactive ones count
    // Passing false skips the canvas on the inactive object, and the search goes on up to the
    // root.
    EXPECT_EQ(ui::Canvas::FindInParents(leaf->transform(), false), root);
    EXPECT_EQ(ui::Canvas::FindInParents(MakeRect("Alone")->transform()), nullptr);

    // Nested canvases keep their own placement.
    middle->gameObject()->SetActive(true);
    middle->SetAnchoredPosition({12, 34});
    nested->UpdateLayout();
    ExpectNear(middle->anchoredPosition(), {12, 34});
}

}  // namespace
