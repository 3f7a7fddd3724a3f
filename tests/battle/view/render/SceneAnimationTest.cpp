/*
 * Steps small scenes frame by frame and checks components that turn a child transform, answer
 * skeleton animation starts, play background animations and call methods by name. The fixture
 * supplies a parent, a child and a skeleton graphic with three animations, and each test adds the
 * component under test. Components are wired before the first frame, since some read their fields
 * in Start. The engine is reset before and after every test because its objects and clock are
 * shared state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "battle/view/render/BackgroundAnimationPlayer.h"
#include "battle/view/render/FlipAndRotate.h"
#include "battle/view/render/FlipAndRotateSkeleton.h"
#include "battle/view/render/SkeletonAnimationEventHandler.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/SkeletonData.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Project {
namespace {

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped. For unit quaternions the dot product is the cosine of half the angle between them, so
// 0.9999 accepts differences up to about 1.6 degrees.
bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

// Converts through a real transform, so the expected rotation follows the engine's own axis order.
// The helper object stays in the scene until the next reset.
glm::quat Euler(const glm::vec3& degrees) {
    engine::Transform* t = engine::GameObject::Create("Angles")->transform();
    t->SetLocalEulerAngles(degrees);
    return t->localRotation();
}

class SceneAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        parent = engine::GameObject::Create("Parent")->transform();
        child = engine::GameObject::Create("Child", parent)->transform();
        graphic = engine::GameObject::Create("Skeleton")->AddComponent<anim::SkeletonGraphic>();
        graphic->SetSkeletonData(anim::SkeletonData::FromJson(
            R"({"animations": {"idle": {"duration": 2}, "walk": {"duration": 1}, "jump": {"duration": 1}}})"));
    }
    void TearDown() override { engine::Application::Reset(); }

    // The engine owns these objects; the pointers are only good until Application::Reset runs in
    // TearDown.
    engine::Transform* parent = nullptr;
    engine::Transform* child = nullptr;
    anim::SkeletonGraphic* graphic = nullptr;
    engine::LogCapture log;
};

TEST_F(SceneAnimationTest, FlipAndRotateTurnsTheChildUnlessTheParentScaleIsPositive) {
    auto* flip = engine::GameObject::Create("Flip")->AddComponent<FlipAndRotate>();
    flip->parentTransform = parent;
    flip->childTransform = child;
    flip->SetLocalRotationAngles(0, 180, 30);
    const glm::quat turned = Euler({0, 180, 30});
    // The positive case has to come first, while the child is still unrotated; nothing here shows
    // that a positive scale would undo an earlier turn. Zero turns the child, unlike in the
    // skeleton variant below.
    const struct {
        float scaleX;
        bool turns;
    } cases[] = {{1.0f, false}, {0.0f, true}, {-1.0f, true}};
    for (const auto& c : cases) {
        parent->SetLocalScale({c.scaleX, 1, 1});
        engine::Application::RunFrame(0.016f);
        EXPECT_TRUE(SameRotation(child->localRotation(), c.turns ? turned : glm::quat(1, 0, 0, 0))) << c.scaleX;
    }
}

TEST_F(SceneAnimationTest, FlipAndRotateSkeletonTakesTheAnglesOfThePlayingAnimation) {
    auto* flip = engine::GameObject::Create("Flip")->AddComponent<FlipAndRotateSkeleton>();
    flip->parentTransform = parent;
    flip->childTransform = child;
    flip->skeletonGraphic = graphic;
    // The position of a name selects the entry in both angle lists: "walk" is at 1, so a positive
    // scale gives {0, 20, 0}. "idle" appears twice, and the lists are shorter than the names on
    // purpose.
    flip->animationNames = {"idle", "walk", "idle", "jump"};
    flip->positiveScaleRotationAngles = {{0, 10, 0}, {0, 20, 0}};
    flip->negativeScaleRotationAngles = {{0, -10, 0}};

    engine::Application::RunFrame(0.016f);  // nothing plays: the rotation stays
    EXPECT_TRUE(SameRotation(child->localRotation(), glm::quat(1, 0, 0, 0)));

    graphic->state().SetAnimation(0, "walk", true);
    parent->SetLocalScale({0, 1, 1});  // zero counts as positive
    engine::Application::RunFrame(0.016f);
    EXPECT_TRUE(SameRotation(child->localRotation(), Euler({0, 20, 0})));

    parent->SetLocalScale({-1, 1, 1});  // the negative list has no entry 1: the rotation stays
    engine::Application::RunFrame(0.016f);
    EXPECT_TRUE(SameRotation(child->localRotation(), Euler({0, 20, 0})));

    // The first "idle" is at 0, which gives {0, -10, 0}. Its second place, 2, has no negative
    // entry, so using that one would leave the rotation at 20 degrees.
    graphic->state().SetAnimation(0, "idle", true);  // its first occurrence
    engine::Application::RunFrame(0.016f);
    EXPECT_TRUE(SameRotation(child->localRotation(), Euler({0, -10, 0})));
}

TEST_F(SceneAnimationTest, EveryStartOfAMappedAnimationFiresItsEventAfterItsOwnDelay) {
    auto* handler = engine::GameObject::Create("Handler")->AddComponent<SkeletonAnimationEventHandler>();
    handler->skeletonAnimation = graphic;
    std::vector<double> fired;
    std::vector<double> replaced;
    // Two mappings share the name "walk". The later one wins, so the listener filling `replaced`
    // must stay silent; its shorter delay of 0.1 would let it fire well within the test.
    AnimationEventMapping first{"walk", {}};
    first.engineEvent.delay = 0.1f;
    first.engineEvent.engineEvent.AddListener([&] { replaced.push_back(engine::Time::time()); });
    AnimationEventMapping later{"walk", {}};
    later.engineEvent.delay = 0.5f;
    later.engineEvent.engineEvent.AddListener([&] { fired.push_back(engine::Time::time()); });
    handler->animationEventMappings = {first, later};
    engine::Application::RunFrame(0.1f);  // Start files the mappings

    graphic->state().SetAnimation(0, "walk", false);
    engine::Application::RunFrame(0.1f);  // started at 0.2
    // Switching to another animation in between makes the next "walk" a new start. It comes before
    // the first delay has run out, so two delayed events are pending at once.
    graphic->state().SetAnimation(0, "idle", false);
    engine::Application::RunFrame(0.1f);
    graphic->state().SetAnimation(0, "walk", false);
    engine::Application::RunFrame(0.1f);  // started again at 0.4
    for (int i = 0; i < 10; ++i) engine::Application::RunFrame(0.1f);
    ASSERT_EQ(fired.size(), 2u);
    // Start at 0.2 plus the delay of 0.5 gives 0.7, and the second start at 0.4 gives 0.9. Events
    // can fire only on a frame, so the tolerance is just over one step of 0.1.
    EXPECT_NEAR(fired[0], 0.7, 0.101);
    EXPECT_NEAR(fired[1], 0.9, 0.101);
    EXPECT_TRUE(replaced.empty());

    // Destroyed, the handler leaves the skeleton's start event.
    engine::Object::DestroyImmediate(handler->gameObject());
    // No expectation follows: the new start and the frame only have to run through without the
    // destroyed component.
    graphic->state().SetAnimation(0, "walk", false);
    engine::Application::RunFrame(0.1f);
}

TEST_F(SceneAnimationTest, BackgroundPlayerResetsTheSkeletonAndSkipsEmptyNames) {
    auto* player = engine::GameObject::Create("Background")->AddComponent<BackgroundAnimationPlayer>();
    auto* animator = player->gameObject()->AddComponent<anim::Animator>();
    animator->SetController(anim::AnimatorController::FromJson(
        R"({"parameters": [{"name": "OUT", "type": "trigger"}], "states": [{"name": "Normal", "length": 1}]})"));
    player->animator = animator;
    player->skeleton = graphic;

    // The first argument names an animator trigger, the second a skeleton animation. An empty name
    // skips its own half only, so "walk" still plays, once and without looping.
    player->Play("", "walk");
    EXPECT_FALSE(animator->IsTriggerSet("OUT"));
    EXPECT_EQ(graphic->state().GetCurrent(0)->animationName(), "walk");
    EXPECT_FALSE(graphic->state().GetCurrent(0)->loop());
    EXPECT_EQ(graphic->meshUpdateCount(), 1);

    player->fadeOutInfo = {"OUT", ""};
    player->FadeOut();
    // No frame has run since FadeOut, so the trigger is read before the animator could act on it.
    EXPECT_TRUE(animator->IsTriggerSet("OUT"));
    EXPECT_EQ(graphic->meshUpdateCount(), 1);  // no state: the skeleton is left alone

    player->PlaySkeleton("missing");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Animation not found: missing"));
}

TEST_F(SceneAnimationTest, SceneEventsCallWiredMethodsThenListeners) {
    auto* player = engine::GameObject::Create("Background")->AddComponent<BackgroundAnimationPlayer>();
    player->skeleton = graphic;
    player->fadeOutInfo = {"", "jump"};
    auto* other = engine::GameObject::Create("Other")->AddComponent<FlipAndRotate>();
    auto* gone = engine::GameObject::Create("Gone")->AddComponent<BackgroundAnimationPlayer>();

    // The three calls cover a method that exists, one that the target lacks and a target that is
    // destroyed before the event fires. The last two must not keep the listener from being
    // reached.
    engine::SceneEvent event;
    event.AddCall(player, "FadeOut");
    event.AddCall(other, "FadeOut");
    event.AddCall(gone, "FadeOut");
    engine::Object::DestroyImmediate(gone->gameObject());
    int heard = 0;
    // The token is the handle for removing this listener. It captures locals by reference, so the
    // event must not fire after this test's scope ends.
    const int token = event.AddListener([&] {
        EXPECT_EQ(graphic->state().GetCurrent(0)->animationName(), "jump");  // the wired call ran first
        ++heard;
    });
    event.Invoke();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "'Other' has no method FadeOut"));
    event.RemoveListener(token);
    // The wired calls remain in the event; only the listener is gone, so the counter stays at 1.
    event.Invoke();
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace Project
