/*
 * Takes pooled effects through their life: a template is registered under a name, a copy of it
 * plays under a root, and a stop or a clear puts the copy back on the idle stack of that name.
 * World and UI effects have separate sets of pools, but GetEffectInUsing finds playing copies of
 * both by instance ID. SetUp injects both roots and registers hit_01 for the world, and the tests
 * build on that. They move time on themselves with Run and Frame, so a check placed before such a
 * call sees what the manager did at once.
 */
#include "EffectTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

namespace effecttest {
namespace {

// The RectTransform is what lets the manager accept it as a UI effect. The life of 0.1 seconds is
// far shorter than the second the UI test waits, so a copy still in use then has not aged.
constexpr const char* kUIFlash = R"({"name": "ui_flash", "components": [{"type": "ui.RectTransform"},
  {"type": "Project.BattleModule.EffectModule", "fields": {"lifeTime": 0.1}}]})";

class EffectManagerTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        worldRoot = engine::GameObject::Create("WorldEffects")->transform();
        auto* cameraObject = engine::GameObject::Create("WorldCamera");
        cameraObject->transform()->SetPosition({0, 0, -10});
        worldCamera = cameraObject->AddComponent<render::Camera>();
        auto* uiCameraObject = engine::GameObject::Create("UICamera");
        // Stands 100 units beside the world camera, so an effect lands correctly only if its
        // position is converted from one camera to the other and not just copied.
        uiCameraObject->transform()->SetPosition({100, 0, -10});
        uiCamera = uiCameraObject->AddComponent<render::Camera>();
        auto* canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<ui::RectTransform>();
        canvas = canvasObject->AddComponent<ui::Canvas>();
        canvas->SetRenderMode(ui::Canvas::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(uiCamera);
        // Follows the render mode and the camera, since the layout of a canvas in this mode
        // depends on both.
        canvas->UpdateLayout();
        uiRoot = engine::GameObject::Create("HUDRoot", canvasObject->transform())->AddComponent<ui::RectTransform>();
        manager.Inject({worldRoot, uiRoot});
        hit = Template(SampleEffect("hit_01"));
        manager.AddWorldEffectTemplate("hit_01", hit);
    }
    // Gives 0 for a name without a pool as well as for an empty stack, so a test that must tell
    // them apart looks at the pools themselves.
    [[nodiscard]] std::size_t Idle(const EffectManager::EffectPoolManager& set, const std::string& name) const {
        const auto* stack = set.pools.get(name);
        return stack ? stack->size() : 0u;
    }
    EffectManager manager;
    engine::Transform* worldRoot = nullptr;
    render::Camera* worldCamera = nullptr;
    render::Camera* uiCamera = nullptr;
    ui::Canvas* canvas = nullptr;
    ui::RectTransform* uiRoot = nullptr;
    // The template that copies are made from, never the effect that plays.
    EffectModule* hit = nullptr;
};

TEST_F(EffectManagerTest, APooledHitPlaysAtAPositionSoftStopsThroughItsParticlesAndGoesBack) {
    EffectModule* played = manager.PlayWorldEffect(hit, glm::vec3(1, 2, 3), glm::vec3(4, 2, 3), glm::vec3(0, 5, 0), worldCamera);
    ASSERT_NE(played, nullptr);
    EXPECT_NE(played, hit);
    EXPECT_EQ(played->transform()->parent(), worldRoot);
    ExpectNear(played->transform()->position(), {1, 2, 3});  // the offset is for following only
    EXPECT_EQ(played->transform()->forward(), glm::vec3(0, 0, 1));  // no master: no turn
    EXPECT_TRUE(played->mainParticleSystem->isPlaying());
    EXPECT_EQ(manager.GetEffectInUsing(played->GetInstanceID()), played);
    EXPECT_EQ(played->worldCamera.get(), worldCamera);

    // A soft stop: the particles play out, then the controller reports.
    played->Stop();
    Run(1.0);
    EXPECT_EQ(manager.GetEffectInUsing(played->GetInstanceID()), nullptr);
    EXPECT_FALSE(played->gameObject()->activeSelf());
    EXPECT_EQ(Idle(manager.worldEffectPool(), "hit_01"), 1u);
    // The stack holds one idle copy by now, so this play returns the same pointer and makes no new
    // copy. Playing by template and playing by name share one pool.
    EXPECT_EQ(manager.PlayWorldEffect("hit_01", nullptr, nullptr, nullptr), played);  // reused
}

TEST_F(EffectManagerTest, ATransformPlayFollowsTheMastersPlaceAndTurnsToTheTarget) {
    auto* master = engine::GameObject::Create("Master")->transform();
    master->SetPosition({2, 0, 0});
    master->SetEulerAngles({0, 90, 0});
    auto* target = engine::GameObject::Create("Target")->transform();
    target->SetPosition({2, 0, 5});
    // Without a target the effect takes the master's direction: 90 degrees about y turns forward
    // to (1, 0, 0). The offset of 1 does not show in the position. With a target, the line from
    // (2, 0, 0) to (2, 0, 5) decides instead and gives (0, 0, 1).
    EffectModule* followed = manager.PlayWorldEffect(hit, master, nullptr, glm::vec3(0, 1, 0), worldCamera);
    ExpectNear(followed->transform()->position(), {2, 0, 0});
    ExpectNear(followed->transform()->forward(), {1, 0, 0});
    EffectModule* aimed = manager.PlayWorldEffect(hit, master, target, glm::vec3(0.0f), worldCamera);
    ExpectNear(aimed->transform()->forward(), {0, 0, 1});
}

TEST_F(EffectManagerTest, TemplatesRegisterOncePerNameAndUnknownNamesPlayNothing) {
    // Has the same name but no particle system, so a played copy reveals which template it was
    // made from. Passing this one still yields a copy of hit, because the lookup goes by name.
    EffectModule* other = Template(R"({"name": "hit_01", "components": [{"type": "Project.BattleModule.EffectModule"}]})");
    manager.AddWorldEffectTemplate("hit_01", other);
    EffectModule* played = manager.PlayWorldEffect(other, nullptr, nullptr, glm::vec3(0.0f), nullptr);
    ASSERT_NE(played, nullptr);
    EXPECT_NE(played->mainParticleSystem.get(), nullptr);  // a copy of the first template
    manager.AddWorldEffectTemplate("none", nullptr);
    EXPECT_EQ(manager.GetAllWroldEffectTemplateKeys(), (std::vector<std::string>{"hit_01"}));

    log.Clear();
    EXPECT_EQ(manager.PlayWorldEffect("unknown", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(manager.PlayWorldEffect(static_cast<EffectModule*>(nullptr), glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f),
                                      nullptr),
              nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
    // Playing an unknown or null effect is silent. The warning comes only when the pool itself is
    // asked for a name it lacks.
    EXPECT_EQ(manager.worldEffectPool().requireEffect("unknown", worldRoot), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Failed on get effect: no unknown pool exists"));
}

TEST_F(EffectManagerTest, PrewarmingTopsUpToTheCapAndWarnsAboutMissingPoolsAndTemplates) {
    manager.PrewarmWorldEffectPool("hit_01", 4, 4);
    EXPECT_EQ(Idle(manager.worldEffectPool(), "hit_01"), 4u);
    // The last argument caps the idle copies: with 4 present, a request for 10 ends at 6. The cap
    // of 3 that follows adds nothing and does not trim the 6 either.
    manager.PrewarmWorldEffectPool("hit_01", 10, 6);
    EXPECT_EQ(Idle(manager.worldEffectPool(), "hit_01"), 6u);
    manager.PrewarmWorldEffectPool("hit_01", 10, 3);
    EXPECT_EQ(Idle(manager.worldEffectPool(), "hit_01"), 6u);
    const auto& copy = manager.worldEffectPool().pools.get("hit_01")->front();
    EXPECT_FALSE(copy->gameObject()->activeSelf());
    EXPECT_EQ(copy->transform()->parent(), worldRoot);
    // An idle copy has no stop callback, so it cannot report a stop to the manager while it waits
    // in the pool.
    EXPECT_FALSE(copy->onEffectStopped);

    manager.PrewarmWorldEffectPool("missing", 0, 5);  // a count of 0 is not even checked
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
    manager.PrewarmWorldEffectPool("missing", 2, 5);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Failed on prewarm effect(missing) pool: Pool not exist."));
    EffectModule* doomed = Template(R"({"name": "doomed", "components": [{"type": "Project.BattleModule.EffectModule"}]})");
    manager.AddWorldEffectTemplate("doomed", doomed);
    // Destroyed at once, without waiting for a frame. The pool stays registered under its name,
    // which is why the warning is about the template and not about the pool.
    engine::Object::DestroyImmediate(doomed->gameObject());
    manager.PrewarmWorldEffectPool("doomed", 2, 5);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Failed on prewarm effect(doomed) pool: Template not exist."));
}

TEST_F(EffectManagerTest, AsyncPrewarmingPausesAfterEveryTwentiethCopy) {
    // Both counts take one pause of about 0.1 seconds: it follows the 20th copy even when no more
    // are needed, and the 21st is made after it.
    for (const int count : {20, 21}) {
        // Drops the copies of the previous round, so that the stack is filled from zero again.
        manager.RemoveEffectTemplate("hit_01");
        manager.AddWorldEffectTemplate("hit_01", hit);
        const double start = realNow;
        engine::Task<void> task = manager.PrewarmWorldEffectPoolAsync("hit_01", count, count);
        EXPECT_EQ(Idle(manager.worldEffectPool(), "hit_01"), 20u);  // the first batch at once
        EXPECT_FALSE(task.IsCompleted());
        while (!task.IsCompleted() && realNow - start < 1.0) Frame(0.01f);
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_GE(realNow - start, 0.1 - 1e-9);
        // Leaves room for an extra frame of 0.01 seconds but not for a second pause.
        EXPECT_LT(realNow - start, 0.12);
        EXPECT_EQ(Idle(manager.worldEffectPool(), "hit_01"), static_cast<std::size_t>(count));
    }
}

TEST_F(EffectManagerTest, UIEffectsLandOnTheScreenPointOfTheirWorldPositionAndNeverAge) {
    EffectModule* flash = Template(kUIFlash);
    manager.AddUIEffectTemplate("ui_flash", flash);
    manager.AddUIEffectTemplate("hit_01", hit);  // not a UI rectangle: refused
    EXPECT_EQ(manager.uiEffectPool().GetAllTemplateKeys(), (std::vector<std::string>{"ui_flash"}));
    // Only uiRoot was injected, so the manager has to find the canvas above it.
    EXPECT_EQ(manager.effectUICanvasTransform(), canvas->rectTransform());

    const glm::vec3 world{2.0f, -1.0f, 0.0f};
    EffectModule* played = manager.PlayUIEffect("ui_flash", world, worldCamera, uiCamera);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->transform()->parent(), uiRoot->transform());
    // The comparison is made on the screen: the UI camera must see the effect at the point where
    // the world camera sees the world position, although the two positions differ in space.
    ExpectNear(glm::vec3(ui::RectTransformUtility::WorldToScreenPoint(uiCamera, played->transform()->position()), 0.0f),
               glm::vec3(ui::RectTransformUtility::WorldToScreenPoint(worldCamera, world), 0.0f), 0.05f);
    Run(1.0);
    EXPECT_EQ(manager.GetEffectInUsing(played->GetInstanceID()), played);  // UI effects are not updated

    // Without a world camera there is nothing to convert from, and the world position is used as
    // it is.
    EffectModule* fallback = manager.PlayUIEffect("ui_flash", world, nullptr, uiCamera);
    ExpectNear(fallback->transform()->position(), world);

    EffectModule* onWorld = manager.PlayWorldEffect("hit_01", nullptr, nullptr, nullptr);
    manager.ClearUIEffect();  // hard stops the UI effects only
    EXPECT_EQ(manager.GetEffectInUsing(played->GetInstanceID()), nullptr);
    EXPECT_EQ(manager.GetEffectInUsing(onWorld->GetInstanceID()), onWorld);
    EffectModule* again = manager.PlayUIEffect("ui_flash", world, worldCamera, uiCamera);
    manager.ClearWorldEffect();  // both sets, without a stop
    EXPECT_EQ(manager.GetEffectInUsing(onWorld->GetInstanceID()), nullptr);
    EXPECT_EQ(manager.GetEffectInUsing(again->GetInstanceID()), nullptr);
    // The first clear returned played and fallback, again took one of them out, and the second
    // clear brought it back. That makes 2 copies, not 3.
    EXPECT_EQ(Idle(manager.uiEffectPool(), "ui_flash"), 2u);
}

TEST_F(EffectManagerTest, GlobalSpeedReachesPlayingAndLaterEffects) {
    EffectModule* first = manager.PlayWorldEffect("hit_01", nullptr, nullptr, nullptr);
    first->SetSelfPlaySpeed(2.0f);
    manager.SetGlobalSpeed(0.5f);
    // The effect's own speed times the global one: 2 x 0.5 = 1, passed on to the particle system.
    // The later effect has an own speed of 1 and ends at 0.5.
    EXPECT_FLOAT_EQ(first->currentPlaySpeed(), 1.0f);
    EXPECT_FLOAT_EQ(first->mainParticleSystem->main().simulationSpeed, 1.0f);
    EffectModule* second = manager.PlayWorldEffect("hit_01", nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(second->globalPlaySpeed(), 0.5f);
    EXPECT_FLOAT_EQ(second->currentPlaySpeed(), 0.5f);
    manager.SetGlobalSpeed(0.0f);  // a paused battle
    // At speed 0 the effect's time stands still, so five seconds do not end it.
    Run(5.0);
    EXPECT_EQ(manager.GetEffectInUsing(second->GetInstanceID()), second);
}

TEST_F(EffectManagerTest, RemovingAndDisposingDestroyCopiesPlayingOrNot) {
    // Of the two copies the play below takes one, so the removal meets both a playing and an idle
    // copy.
    manager.PrewarmWorldEffectPool("hit_01", 2, 2);
    EffectModule* playing = manager.PlayWorldEffect("hit_01", nullptr, nullptr, nullptr);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    const engine::Ref<EffectModule> kept(playing);
    manager.RemoveEffectTemplate(std::vector<std::string>{"hit_01", "never"});
    // Removed copies are destroyed with the frame and not inside the call, so the check has to
    // wait for one.
    Frame();
    EXPECT_FALSE(kept);
    EXPECT_EQ(manager.worldEffectPool().pools.size(), 0u);
    EXPECT_EQ(manager.PlayWorldEffect("hit_01", nullptr, nullptr, nullptr), nullptr);

    manager.AddWorldEffectTemplate("hit_01", hit);
    EffectModule* again = manager.PlayWorldEffect("hit_01", nullptr, nullptr, nullptr);
    // Read before the disposal, so that the destroyed effect need not be touched afterwards.
    const int id = again->GetInstanceID();
    manager.DisposeAllEffects();
    EXPECT_EQ(manager.GetEffectInUsing(id), nullptr);
    EXPECT_TRUE(manager.GetAllWroldEffectTemplateKeys().empty());
    Frame();
    EXPECT_EQ(engine::Prefabs::Of(*templates_.front())->GetComponent<EffectModule>(), hit);  // templates stay
}

TEST_F(EffectManagerTest, InjectingMovesCopiesOnlyWhenARootChanges) {
    manager.PrewarmWorldEffectPool("hit_01", 1, 1);
    EffectModule* playing = manager.PlayWorldEffect("hit_01", nullptr, nullptr, nullptr);
    EffectModule* idle = manager.PlayWorldEffect("hit_01", nullptr, nullptr, nullptr);
    // A hard stop returns the copy at once, which leaves one playing and one idle copy for the
    // root changes below.
    idle->HardStopEffect();
    manager.Inject({worldRoot, uiRoot});
    EXPECT_EQ(playing->transform()->parent(), worldRoot);
    auto* newRoot = engine::GameObject::Create("NewRoot")->transform();
    // Raised by 10, so a copy that kept its local position would move up to y = 10 with its new
    // parent. The position check expects it to stay at the origin.
    newRoot->SetPosition({0, 10, 0});
    manager.Inject({newRoot, uiRoot});
    EXPECT_EQ(playing->transform()->parent(), newRoot);
    EXPECT_EQ(idle->transform()->parent(), newRoot);
    ExpectNear(playing->transform()->position(), {0, 0, 0});  // world placement kept
    manager.Inject({nullptr, uiRoot});
    EXPECT_EQ(playing->transform()->parent(), nullptr);  // the scene's top level
    EXPECT_EQ(manager.currentWorldEffectRootTransform(), nullptr);
}

}  // namespace
}  // namespace effecttest
