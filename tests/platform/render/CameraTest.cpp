/*
 * Checks how a camera turns world points into screen pixels and back, which pixel rectangle it
 * draws into, and which camera counts as the base screen camera. The projection and viewport tests
 * build a camera through MakeCamera, change a few settings and compare the results with fixed
 * numbers. Screen points carry pixels in x and y, counted from the bottom left, and the distance
 * along the camera's forward axis in z. Tests that set no resolution rely on a screen of 1080 by
 * 1920 after a reset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include <glm/geometric.hpp>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/PipelineCameraData.h"
#include "support/VectorExpect.h"

namespace {

using engine::Screen;
using render::Camera;

using testsupport::ExpectNear;

class CameraTest : public ::testing::Test {
protected:
    // Engine and screen state outlives a single test, so both are reset on either side of it. A
    // resolution of 1000 by 2000 left behind by one test would shift the pixel numbers the others
    // expect.
    void SetUp() override {
        engine::Application::Reset();
        Screen::Reset();
    }
    void TearDown() override {
        engine::Application::Reset();
        Screen::Reset();
    }
    // Each call makes a new object, although they all share one name, so a test can hold several
    // cameras at once.
    Camera* MakeCamera(const glm::vec3& position) {
        auto* go = engine::GameObject::Create("Camera");
        go->transform()->SetPosition(position);
        return go->AddComponent<Camera>();
    }
    engine::LogCapture log;
};

TEST_F(CameraTest, OrthographicProjectionMapsTheViewOntoTheScreenAndBack) {
    Screen::SetResolution(1000, 2000);  // aspect 0.5
    Camera* camera = MakeCamera({10, 0, -10});
    camera->SetOrthographicSize(4);  // 8 units high, 4 wide
    EXPECT_FLOAT_EQ(camera->aspect(), 0.5f);

    // The camera's own x and y fall on the middle of the screen; z 0 lies 10 in front of a camera
    // at z -10.
    ExpectNear(camera->WorldToScreenPoint({10, 0, 0}), {500, 1000, 10});
    // 2 to the right and 4 up are half the view's width and height, which gives the top right
    // corner; the depth is 5 - (-10) = 15.
    ExpectNear(camera->WorldToScreenPoint({12, 4, 5}), {1000, 2000, 15});
    ExpectNear(camera->WorldToScreenPoint({8, -4, 0}), {0, 0, 10});
    // The way back reads z as a distance from the camera, so 3 becomes world z -10 + 3 = -7.
    ExpectNear(camera->ScreenToWorldPoint({1000, 2000, 3}), {12, 4, -7});
    for (const glm::vec3 world : {glm::vec3(9.3f, 1.7f, 2.0f), glm::vec3(11.0f, -3.0f, 40.0f)})
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), world);

    // A turned camera sees along its own forward axis; scale plays no part.
    camera->transform()->SetEulerAngles({0, 90, 0});
    camera->transform()->SetLocalScale({3, 3, 3});
    // After the turn forward is +x, so a point at x 15 is 5 ahead of the camera at x 10. Had the
    // scale of 3 counted, the depth would not be 5.
    ExpectNear(camera->WorldToScreenPoint({15, 0, -10}), {500, 1000, 5});
}

TEST_F(CameraTest, PerspectiveProjectionRoundTripsAndRaysPassThroughThePoint) {
    Camera* camera = MakeCamera({0, 0, 0});
    camera->SetOrthographic(false);
    camera->SetFieldOfView(90);  // half height equals the distance
    const float aspect = camera->aspect();
    // At distance 10 the view reaches 10 up and 10 * aspect to the side, so these two points meet
    // the top and the right edge of the screen.
    ExpectNear(camera->WorldToScreenPoint({0, 10, 10}), {540, 1920, 10});
    ExpectNear(camera->WorldToScreenPoint({10 * aspect, 0, 10}), {1080, 960, 10});
    const glm::vec3 world{2.0f, -1.5f, 7.0f};
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    ExpectNear(camera->ScreenToWorldPoint(screen), world);
    const render::Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
    // The camera stands at the origin, so the point's length is also its distance along the ray.
    // This fits only a ray that starts at the camera and has a direction of unit length.
    ExpectNear(ray.GetPoint(glm::length(world)), world);
}

TEST_F(CameraTest, TargetTexturesAndViewportRectsDecideThePixelRectangle) {
    Camera* camera = MakeCamera({0, 0, -10});
    camera->SetRect({0.5f, 0.0f, 0.5f, 0.5f});
    EXPECT_EQ(camera->pixelRect(), (render::Rect{540, 0, 540, 960}));
    // The world point straight ahead lands in the middle of the viewport, not of the screen: 540 +
    // 540 / 2 = 810 and 960 / 2 = 480.
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {810, 480, 10});
    // With a target texture the same rect is taken from the texture's size, so half of 256 by 128
    // gives 128 by 64.
    camera->SetTargetTexture(std::make_shared<render::RenderTexture>(256, 128));
    EXPECT_EQ(camera->pixelWidth(), 128);
    EXPECT_EQ(camera->pixelHeight(), 64);
    // Unclipped, the rect would run from -1 to 4 across and from 0.5 to 5.5 up. What is left is
    // the full width and the upper half, 64 of 128 pixels.
    camera->SetRect({-1.0f, 0.5f, 5.0f, 5.0f});  // clipped to the target
    EXPECT_EQ(camera->pixelRect(), (render::Rect{0, 64, 256, 64}));
}

// Adds cameras that each fail one condition and expects no base camera until one meets them all.
TEST_F(CameraTest, BaseScreenCameraSkipsOverlaysTexturesDisabledAndUnmarkedCameras) {
    EXPECT_EQ(render::PipelineCameraData::FindBaseScreenCamera(), nullptr);
    MakeCamera({});  // no pipeline data: not a base camera
    Camera* overlay = MakeCamera({});
    overlay->gameObject()->AddComponent<render::PipelineCameraData>()->SetRenderType(
        render::PipelineCameraData::RenderType::Overlay);
    Camera* toTexture = MakeCamera({});
    toTexture->gameObject()->AddComponent<render::PipelineCameraData>();
    toTexture->SetTargetTexture(std::make_shared<render::RenderTexture>());
    Camera* disabled = MakeCamera({});
    disabled->gameObject()->AddComponent<render::PipelineCameraData>();
    disabled->SetEnabled(false);
    EXPECT_EQ(render::PipelineCameraData::FindBaseScreenCamera(), nullptr);

    Camera* base = MakeCamera({});
    base->gameObject()->AddComponent<render::PipelineCameraData>();
    EXPECT_EQ(render::PipelineCameraData::FindBaseScreenCamera(), base);
    // Five cameras exist by now, but the disabled one is not listed.
    EXPECT_EQ(Camera::allCameras().size(), 4u);
    // Switching off the game object rules its camera out as well, though the component itself
    // stays enabled.
    base->gameObject()->SetActive(false);
    EXPECT_EQ(render::PipelineCameraData::FindBaseScreenCamera(), nullptr);
}

TEST_F(CameraTest, CamerasLoadFromTemplatesAndBadTextureSizesNameTheField) {
    auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "UICamera", "components": [
      {"type": "render.Camera", "fields": {"orthographicSize": 9.6, "rect": {"x": 0, "y": 0, "width": 1, "height": 0.5},
                                          "targetTexture": {"width": 512, "height": 256}}},
      {"type": "render.PipelineCameraData", "fields": {"renderType": 1}}]})");
    auto* camera = tmpl->Instantiate()->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 9.6f);
    // The loaded rect applies to the loaded texture: the full 512 across and half of 256 up.
    EXPECT_EQ(camera->pixelRect(), (render::Rect{0, 0, 512, 128}));
    EXPECT_FALSE(render::PipelineCameraData::IsBaseCamera(*camera));
    try {
        // The error has to come from FromJson itself, before anything is instantiated, and its
        // text must name the field by its path.
        engine::ObjectTemplate::FromJson(R"({"name": "Bad", "components": [
          {"type": "render.Camera", "fields": {"targetTexture": {"width": 0}}}]})");
        ADD_FAILURE() << "a texture of width 0 loaded";
    } catch (const engine::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("targetTexture.width"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("at least 1 pixel"), std::string::npos) << e.what();
    }
}

// Looking the rect up by its C++ type and by its registered name must end at the same entry, which
// is why the pointers are compared and not the contents.
TEST_F(CameraTest, TheRenderRectIsTheEngineRectRegisteredOnce) {
    static_assert(std::is_same_v<render::Rect, engine::Rect>);
    const engine::TypeInfo* rect = engine::TypeRegistry::BuiltIn().Find<render::Rect>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(engine::TypeRegistry::BuiltIn().Find("engine.Rect"), rect);
}

}  // namespace
