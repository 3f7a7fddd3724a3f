/*
 * Checks that HUD objects are taken from a template by key, placed over their fighter and reused
 * after recycling. The scene comes from one JSON text, and a first frame must run before the
 * cameras can be used. A position goes from the fighter's world place through the world camera to
 * the screen, and from there through the UI camera to the HUD. The pool behind RequireHUD and
 * RecycleHUD is observed through its used and unused counts.
 */
#include <gtest/gtest.h>

#include "battle/view/fighters/BattleWorldHUD.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Screen.h"

namespace Project::BattleModule {
namespace {

// The HUD scene: cameras named by the state machine, a camera canvas with the HUD root, and a
// HUD template kept inactive.
constexpr const char* kHudScene = R"({"name": "BattleHUD",
  "components": [
    {"type": "fsm.StateMachine", "fields": {"variables": [
      {"name": "WorldCamera", "kind": "GameObject", "value": {"ref": "WorldCamera"}},
      {"name": "UICamera", "kind": "GameObject", "value": {"ref": "UICamera"}}]}},
    {"type": "Morvant.Tools.ObjectReference", "fields": {"references": [
      {"key": "hp", "valueType": 0, "value": {"ref": "Templates/HPBar"}}]}},
    {"type": "Project.BattleModule.BattleWorldHUD", "fields": {
      "HUDRoot": {"ref": "Canvas/HUDRoot", "component": "ui.RectTransform"},
      "HUDTemplateReference": {"ref": "", "component": "Morvant.Tools.ObjectReference"}}}],
  "children": [
    {"name": "WorldCamera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "render.Camera"}]},
    {"name": "UICamera", "transform": {"position": [100, 0, -10]},
     "components": [{"type": "render.Camera", "fields": {"orthographicSize": 9.6}}]},
    {"name": "Canvas", "components": [{"type": "ui.RectTransform"},
      {"type": "ui.Canvas", "fields": {"renderMode": 1, "worldCamera": {"ref": "UICamera", "component": "render.Camera"}}}],
     "children": [{"name": "HUDRoot", "components": [{"type": "ui.RectTransform"}]}]},
    {"name": "Templates", "active": false, "children": [
      {"name": "HPBar", "transform": {"position": [7, 7, 7]}, "components": [{"type": "ui.RectTransform"}]}]}]})";

class BattleWorldHUDTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Application and Screen hold global state, so what an earlier test left there is dropped
        // before the scene is built.
        engine::Application::Reset();
        engine::Screen::Reset();
        scene = engine::ObjectTemplate::FromJson(kHudScene);
        hud = scene->Instantiate()->GetComponent<BattleWorldHUD>();
        // The fighter stands outside the HUD scene, so a test can destroy it without touching the
        // HUD.
        fighter = engine::GameObject::Create("Fighter")->transform();
        engine::Application::RunFrame(0.02f);  // Start finds the cameras
    }
    void TearDown() override { engine::Application::Reset(); }
    std::shared_ptr<engine::ObjectTemplate> scene;
    BattleWorldHUD* hud = nullptr;
    engine::Transform* fighter = nullptr;
    engine::LogCapture log;
};

TEST_F(BattleWorldHUDTest, CamerasComeFromTheStateMachineAndHudObjectsFollowTheirFighterAfterEveryFrame) {
    ASSERT_TRUE(hud->worldCamera);
    ASSERT_TRUE(hud->uiCamera);
    EXPECT_EQ(hud->uiCamera->gameObject()->name(), "UICamera");

    fighter->SetPosition({2, 3, 0});
    engine::GameObject* bar = hud->RequireHUD("hp", fighter);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(bar->transform()->parent(), hud->HUDRoot->transform());
    EXPECT_NE(bar->transform()->position(), glm::vec3(0.0f));  // the template's place until the frame ends

    engine::Application::RunFrame(0.02f);
    // The expected place is worked out with the scene's own cameras, so the test depends on no
    // screen size. The UI camera sits at x = 100, far from the fighter at x = 2, so a bar that
    // merely copied the fighter's position would fail.
    const glm::vec3 screen = hud->worldCamera->WorldToScreenPoint(fighter->position());
    const glm::vec3 expected = hud->uiCamera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    EXPECT_NEAR(bar->transform()->position().x, expected.x, 1e-3f);
    EXPECT_NEAR(bar->transform()->position().y, expected.y, 1e-3f);
    // Depth is compared with 0 and not with expected.z: only x and y are taken from the
    // conversion.
    EXPECT_NEAR(bar->transform()->position().z, 0.0f, 1e-3f);

    fighter->SetPosition({-4, 1, 0});
    engine::Application::RunFrame(0.02f);
    // The fighter went from x = 2 to x = -4, so its bar has to move left as well.
    EXPECT_LT(bar->transform()->position().x, expected.x);

    // A destroyed fighter leaves its HUD object in use where it was.
    const glm::vec3 last = bar->transform()->position();
    engine::Object::DestroyImmediate(fighter->gameObject());
    engine::Application::RunFrame(0.02f);
    EXPECT_EQ(bar->transform()->position(), last);
    // Losing the fighter does not recycle the object; it counts as used until RecycleHUD is
    // called.
    EXPECT_EQ(hud->usingHudPool().size(), 1u);
}

TEST_F(BattleWorldHUDTest, RecycledObjectsAreHandedOutAgainAndRecyclingIsIdempotent) {
    engine::GameObject* first = hud->RequireHUD("hp", fighter);
    engine::GameObject* second = hud->RequireHUD("hp", fighter);
    // The first object is still in use, so a second request for the same fighter and key must
    // produce another one.
    EXPECT_NE(first, second);
    hud->RecycleHUD(first);
    // If the second call added the object to the unused list again, two later requests would share
    // one bar. The count of 1 below rules that out, and null is accepted without effect.
    hud->RecycleHUD(first);
    hud->RecycleHUD(nullptr);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(hud->unusedCount("hp"), 1u);
    EXPECT_EQ(hud->RequireHUD("hp", fighter), first);
    EXPECT_EQ(hud->unusedCount("hp"), 0u);

    // The scene's reference table holds only "hp", so this key yields null and a warning.
    EXPECT_EQ(hud->RequireHUD("mana", fighter), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no HUD template under key \"mana\""));
}

}  // namespace
}  // namespace Project::BattleModule
