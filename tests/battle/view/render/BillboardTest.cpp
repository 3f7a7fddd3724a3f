/*
 * Checks two ways of fitting objects to a camera. Billboards register with the BillboardManager
 * when they are enabled, and the manager gives them the rotation of the scene camera at once and
 * again in later frames. CharacterDisplayForUI hangs a character under its render camera, undoes
 * the inherited scale and sets the orthographic size from a rate supplied through UIShellHooks.
 * Manager, cameras and hook are shared state, so the tests reset the application and clear the
 * hook.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "battle/view/render/Billboard.h"
#include "battle/view/render/BillboardManager.h"
#include "battle/view/render/CharacterDisplayForUI.h"
#include "foundation/UIShellHooks.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/PipelineCameraData.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/RectTransform.h"

namespace Project {
namespace {

using CameraType = render::PipelineCameraData::RenderType;

// A scene camera with pipeline data of the given kind (none: no pipeline data).
render::Camera* SceneCamera(const char* name, std::optional<CameraType> type) {
    auto* object = engine::GameObject::Create(name);
    auto* made = object->AddComponent<render::Camera>();
    if (type) object->AddComponent<render::PipelineCameraData>()->SetRenderType(*type);
    return made;
}

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the limit 0.9999 allows a difference of about 1.6 degrees.
bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

class BillboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        // This base camera has to exist before a billboard is enabled, because registration fails
        // while the manager has no camera.
        camera = SceneCamera("Camera", CameraType::Base)->transform();
        camera->SetEulerAngles({30, 45, 0});
    }
    void TearDown() override { engine::Application::Reset(); }
    engine::Transform* camera = nullptr;
};

TEST_F(BillboardTest, RegisteredBillboardsTurnWithTheCamera) {
    // Enabled before there is a manager, and not picked up when one appears later, so it keeps its
    // own rotation to the end of the test.
    auto* early = engine::GameObject::Create("Early")->AddComponent<Billboard>();  // no manager yet
    auto* manager = engine::GameObject::Create("Manager")->AddComponent<BillboardManager>();
    EXPECT_EQ(BillboardManager::Instance(), manager);
    EXPECT_FALSE(manager->IsRegistered(early));

    auto* board = engine::GameObject::Create("Board")->AddComponent<Billboard>();
    EXPECT_TRUE(manager->IsRegistered(board));
    EXPECT_TRUE(SameRotation(board->transform()->rotation(), camera->rotation()));  // at once

    // Registration follows the enabled state: switching off removes the board and switching on
    // adds it again.
    board->SetEnabled(false);
    EXPECT_FALSE(manager->IsRegistered(board));
    board->SetEnabled(true);
    EXPECT_TRUE(manager->IsRegistered(board));

    // A registered board follows a later camera turn when the next frame runs, not at the moment
    // of the change.
    camera->SetEulerAngles({0, 90, 0});
    engine::Application::RunFrame(0.016f);
    EXPECT_TRUE(SameRotation(board->transform()->rotation(), camera->rotation()));
    EXPECT_FALSE(SameRotation(early->transform()->rotation(), camera->rotation()));
}

// The manager finds the camera in the scene: overlay cameras, cameras that render into a
// texture and cameras without pipeline data do not count; the one found stays.
TEST(BillboardSceneCameraTest, TheSceneBaseScreenCameraIsFoundAndKept) {
    // Written without the fixture, whose base camera would be found straight away.
    engine::Application::Reset();
    SceneCamera("Overlay", CameraType::Overlay)->transform()->SetEulerAngles({0, 10, 0});
    SceneCamera("Unmarked", std::nullopt);
    SceneCamera("ToTexture", CameraType::Base)->SetTargetTexture(std::make_shared<render::RenderTexture>(64, 64));
    auto* manager = engine::GameObject::Create("Manager")->AddComponent<BillboardManager>();
    auto* board = engine::GameObject::Create("Board")->AddComponent<Billboard>();
    // None of the three cameras qualifies, so the manager has no transform to copy and turns the
    // board away.
    EXPECT_EQ(manager->GetCameraTransform(), nullptr);
    EXPECT_FALSE(manager->IsRegistered(board));

    render::Camera* world = SceneCamera("WorldCamera", CameraType::Base);
    world->transform()->SetEulerAngles({90, 0, 0});
    // A refused board is not retried by itself here; enabling it again makes the manager search
    // once more and find the new camera.
    board->SetEnabled(false);
    board->SetEnabled(true);
    EXPECT_EQ(manager->GetCameraTransform(), world->transform());
    EXPECT_TRUE(manager->IsRegistered(board));
    EXPECT_TRUE(SameRotation(board->transform()->rotation(), world->transform()->rotation()));

    // Kept even when another base camera is the only active one now.
    SceneCamera("Later", CameraType::Base);
    world->gameObject()->SetActive(false);
    // The kept camera is inactive, but its transform still sets the rotation of the boards.
    world->transform()->SetEulerAngles({60, 30, 0});
    engine::Application::RunFrame(0.016f);
    EXPECT_EQ(manager->GetCameraTransform(), world->transform());
    EXPECT_TRUE(SameRotation(board->transform()->rotation(), world->transform()->rotation()));
    engine::Application::Reset();
}

TEST(CharacterDisplayForUITest, FitsOrthographicSizeAndKeepsWorldScaleOne) {
    CharacterDisplayForUI display;
    const struct {
        float rate, size;
    } cases[] = {{0.0f, 9.6f}, {-1.0f, 9.6f}, {0.5f, 8.8f}, {1.0f, 8.0f}, {3.0f, 8.0f}};
    // The size falls in a straight line from 9.6 at rate 0 to 8.0 at rate 1, so 0.5 gives 9.6 -
    // 0.5 * 1.6 = 8.8. Rates outside that range are clamped: -1 counts as 0 and 3 as 1.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(display.FitOrthographicSize(c.rate), c.size);

    auto* parent = engine::GameObject::Create("Parent")->transform();
    parent->SetLocalScale({2, 2, 2});
    auto* shown = engine::GameObject::Create("Shown", parent)->transform();
    // The parent's scale of 2 is cancelled by a local scale of 1 / 2 = 0.5.
    CharacterDisplayForUI::KeepWorldScaleOne(*shown);
    EXPECT_EQ(shown->localScale(), glm::vec3(0.5f));
    engine::Application::Reset();
}

TEST(CharacterDisplayForUITest, HangsTheCharacterBeforeItsCameraAndFitsTheCameraThroughTheShellsRate) {
    auto* cameraObject = engine::GameObject::Create("RenderCamera");
    cameraObject->transform()->SetPosition({50, 0, -10});
    cameraObject->transform()->SetLocalScale({2, 2, 2});
    auto* camera = cameraObject->AddComponent<render::Camera>();
    auto* character = engine::GameObject::Create("Character")->transform();
    character->SetPosition({1, 2, 3});
    auto* ui = engine::GameObject::Create("Display");
    // Stays inactive until camera, character and hook are in place, since Start reads them.
    ui->SetActive(false);
    auto* rect = ui->AddComponent<ui::RectTransform>();
    auto* display = ui->AddComponent<CharacterDisplayForUI>();
    display->renderTextureTargetCamera = camera;
    display->worldTransform = character;

    UIShellHooks::SetScreenSizeFitRate([] { return 0.5f; });
    ui->SetActive(true);
    engine::Application::RunFrame(0.016f);  // Start
    // The character leaves its own position (1, 2, 3) and sits at the origin of the camera it now
    // belongs to.
    EXPECT_EQ(character->parent(), cameraObject->transform());
    EXPECT_EQ(character->localPosition(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 8.8f);
    EXPECT_EQ(character->localScale(), glm::vec3(0.5f));  // world scale 1 under the camera's 2
    // Start also moves both anchors of the display to the centre of its parent.
    EXPECT_EQ(rect->anchorMin(), glm::vec2(0.5f));
    EXPECT_EQ(rect->anchorMax(), glm::vec2(0.5f));

    // Without the shell's rate the display fits a 9:16 screen.
    UIShellHooks::SetScreenSizeFitRate(nullptr);
    // Created active, which works because Start does not run until the next frame and the fields
    // are filled by then. The shared camera goes from 8.8 to 9.6, the size that rate 0 gives.
    auto* other = engine::GameObject::Create("Other")->AddComponent<CharacterDisplayForUI>();
    other->renderTextureTargetCamera = camera;
    other->worldTransform = engine::GameObject::Create("Second")->transform();
    engine::Application::RunFrame(0.016f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 9.6f);
    engine::Application::Reset();
}

}  // namespace
}  // namespace Project
