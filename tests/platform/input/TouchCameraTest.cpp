#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/CameraPlane.h"
#include "platform/input/ConstrainToOrthographic.h"
#include "platform/input/DragCamera.h"
#include "platform/input/PinchCamera.h"
#include "platform/input/Touch.h"
#include "platform/render/Camera.h"

namespace {

// An orthographic camera 20 above the ground looking down (screen up is +z), on a 1000 x 500
// screen at size 5: one pixel is 0.02 world units.
class TouchCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(1000, 500);
        object = engine::GameObject::Create("Camera");
        object->transform()->SetPosition({0.0f, 20.0f, 0.0f});
        object->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
        camera = object->AddComponent<render::Camera>();
    }
    void TearDown() override {
        input::Touch::Reset();
        engine::Application::Reset();
        engine::Screen::Reset();
    }
    engine::GameObject* object = nullptr;
    render::Camera* camera = nullptr;
};

TEST_F(TouchCameraTest, DragKeepsTheGroundPointUnderTheFingerAndUiFingersAreIgnored) {
    object->AddComponent<input::DragCamera>();
    engine::Application::RunFrame(0.02f);
    input::Touch::FingerDown(0, {500.0f, 250.0f});
    input::Touch::FingerDown(1, {10.0f, 10.0f}, true);
    engine::Application::RunFrame(0.02f);
    input::Touch::FingerMove(0, {600.0f, 300.0f});  // right 100 px, up 50 px
    input::Touch::FingerMove(1, {900.0f, 400.0f});
    engine::Application::RunFrame(0.02f);
    const glm::vec3 p = object->transform()->position();
    EXPECT_NEAR(p.x, -2.0f, 1e-4f);
    EXPECT_NEAR(p.z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 20.0f, 1e-4f);
}

TEST_F(TouchCameraTest, PinchZoomsByTheSpreadWithinItsLimits) {
    auto* pinch = object->AddComponent<input::PinchCamera>();
    pinch->zoomMin = 2.0f;
    pinch->zoomMax = 8.0f;
    engine::Application::RunFrame(0.02f);
    EXPECT_EQ(camera->orthographicSize(), 5.0f);
    input::Touch::FingerDown(0, {400.0f, 250.0f});
    input::Touch::FingerDown(1, {600.0f, 250.0f});
    engine::Application::RunFrame(0.02f);
    input::Touch::FingerMove(0, {300.0f, 250.0f});
    input::Touch::FingerMove(1, {700.0f, 250.0f});  // twice the spread: half the size
    engine::Application::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(pinch->Zoom(), 2.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 2.5f);
    input::Touch::FingerMove(0, {100.0f, 250.0f});
    input::Touch::FingerMove(1, {900.0f, 250.0f});
    engine::Application::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(pinch->Zoom(), 2.0f) << "held at the lower limit";
    input::Touch::Reset();
    pinch->SetZoom(50.0f);
    engine::Application::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 8.0f) << "a zoom set from outside is held at the upper limit";
}

TEST_F(TouchCameraTest, TheConstraintKeepsTheViewInsideThePlane) {
    // The view is 20 x 10 on the ground; the plane 30 x 40 around the origin.
    auto* plane = engine::GameObject::Create("Plane")->AddComponent<input::CameraPlane>();
    plane->size = {30.0f, 40.0f};
    auto* constrain = object->AddComponent<input::ConstrainToOrthographic>();
    constrain->plane = plane;
    object->transform()->SetPosition({12.0f, 20.0f, -18.0f});
    engine::Application::RunFrame(0.02f);
    glm::vec3 p = object->transform()->position();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    EXPECT_NEAR(p.z, -15.0f, 1e-3f);
    EXPECT_NEAR(p.y, 20.0f, 1e-3f);
    plane->size = {10.0f, 40.0f};  // narrower than the view: centred across
    engine::Application::RunFrame(0.02f);
    p = object->transform()->position();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, -15.0f, 1e-3f);
}

}  // namespace
