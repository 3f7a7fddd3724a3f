#include <gtest/gtest.h>

#include "battle/view/render/Billboard.h"
#include "battle/view/render/BillboardManager.h"
#include "battle/view/render/CharacterDisplayForUI.h"
#include "foundation/UIShellHooks.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Project {
namespace {

class BillboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = engine::GameObject::Create("Camera")->transform();
        camera->SetEulerAngles({30, 45, 0});
        BillboardManager::SetCameraFinder([this] { return camera; });
    }
    void TearDown() override {
        BillboardManager::SetCameraFinder(nullptr);
        engine::Application::Reset();
    }
    static bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }
    engine::Transform* camera = nullptr;
};

TEST_F(BillboardTest, RegisteredBillboardsTurnWithTheCamera) {
    auto* early = engine::GameObject::Create("Early")->AddComponent<Billboard>();  // no manager yet
    auto* manager = engine::GameObject::Create("Manager")->AddComponent<BillboardManager>();
    EXPECT_EQ(BillboardManager::Instance(), manager);
    EXPECT_FALSE(manager->IsRegistered(early));

    auto* board = engine::GameObject::Create("Board")->AddComponent<Billboard>();
    EXPECT_TRUE(manager->IsRegistered(board));
    EXPECT_TRUE(SameRotation(board->transform()->rotation(), camera->rotation()));  // at once

    board->SetEnabled(false);
    EXPECT_FALSE(manager->IsRegistered(board));
    board->SetEnabled(true);
    EXPECT_TRUE(manager->IsRegistered(board));

    camera->SetEulerAngles({0, 90, 0});
    engine::Application::RunFrame(0.016f);
    EXPECT_TRUE(SameRotation(board->transform()->rotation(), camera->rotation()));
    EXPECT_FALSE(SameRotation(early->transform()->rotation(), camera->rotation()));
}

TEST(CharacterDisplayForUITest, FitsOrthographicSizeAndKeepsWorldScaleOne) {
    CharacterDisplayForUI display;
    const struct {
        float rate, size;
    } cases[] = {{0.0f, 9.6f}, {-1.0f, 9.6f}, {0.5f, 8.8f}, {1.0f, 8.0f}, {3.0f, 8.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(display.FitOrthographicSize(c.rate), c.size);

    auto* parent = engine::GameObject::Create("Parent")->transform();
    parent->SetLocalScale({2, 2, 2});
    auto* shown = engine::GameObject::Create("Shown", parent)->transform();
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
    ui->SetActive(false);
    auto* rect = ui->AddComponent<ui::RectTransform>();
    auto* display = ui->AddComponent<CharacterDisplayForUI>();
    display->renderTextureTargetCamera = camera;
    display->worldTransform = character;

    UIShellHooks::SetScreenSizeFitRate([] { return 0.5f; });
    ui->SetActive(true);
    engine::Application::RunFrame(0.016f);  // Start
    EXPECT_EQ(character->parent(), cameraObject->transform());
    EXPECT_EQ(character->localPosition(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 8.8f);
    EXPECT_EQ(character->localScale(), glm::vec3(0.5f));  // world scale 1 under the camera's 2
    EXPECT_EQ(rect->anchorMin(), glm::vec2(0.5f));
    EXPECT_EQ(rect->anchorMax(), glm::vec2(0.5f));

    // Without the shell's rate the display fits a 9:16 screen.
    UIShellHooks::SetScreenSizeFitRate(nullptr);
    auto* other = engine::GameObject::Create("Other")->AddComponent<CharacterDisplayForUI>();
    other->renderTextureTargetCamera = camera;
    other->worldTransform = engine::GameObject::Create("Second")->transform();
    engine::Application::RunFrame(0.016f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 9.6f);
    engine::Application::Reset();
}

}  // namespace
}  // namespace Project
