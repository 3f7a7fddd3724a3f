/*
 * Tests the clip player and the sprite component on an object built from a JSON template. The
 * template supplies a clip with two events and a receiver component, and the player calls the
 * receiver's method by the name given in the event. The tests step the player, mostly by calling
 * Update directly, and read the receiver's list of calls to see which events fell within the step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "platform/animation/Animation.h"
#include "platform/animation/SpriteRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"

namespace animtest {

// Receives clip events by method name and notes "method:parameter@time".
class EventReceiver : public engine::Behaviour {
public:
    // In order of delivery, which is how the tests see that events are sorted by time.
    std::vector<std::string> calls;
    static void Reflect(engine::TypeBuilder<EventReceiver>& b) {
        b.Name("Test.Animation.EventReceiver");
        // Binds the name "OnHit", which the clip's events use, to this function. The first
        // argument must be an AnimationEvent, as the result of TryObject is used unchecked.
        b.Method("OnHit", [](EventReceiver& self, std::span<const engine::Value> args) {
            auto e = args[0].TryObject<anim::AnimationEvent>();
            // std::to_string gives six decimals, so 0.2 becomes "0.200000" and is cut to "0.20".
            self.calls.push_back("OnHit:" + e->stringParameter + "@" + std::to_string(e->time).substr(0, 4));
            return engine::Value();
        });
    }
};

}  // namespace animtest

namespace {

using anim::Animation;
using anim::WrapMode;

// The event at 0.5 is listed before the one at 0.2 on purpose for the order check, and automatic
// play is off so that a test decides when the clip starts.
const char* kTemplate = R"({"name": "Model", "components": [
    {"type": "anim.Animation", "fields": {"playAutomatically": false,
        "clip": {"name": "attack", "length": 1.0, "wrapMode": 1,
                 "events": [{"functionName": "OnHit", "time": 0.5, "stringParameter": "b"},
                            {"functionName": "OnHit", "time": 0.2, "stringParameter": "a"}]}}},
    {"type": "Test.Animation.EventReceiver"},
    {"type": "anim.SpriteRenderer", "fields": {"sprite": "body", "sortingLayerName": "Character",
        "sortingOrder": 3, "color": [1, 1, 1, 0.99], "flipX": true}}]})";

class AnimationTest : public animtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The template names the receiver by its type string, so the type has to be registered
        // before Instantiate.
        engine::TypeRegistry::BuiltIn().Register<animtest::EventReceiver>();
        go = engine::ObjectTemplate::FromJson(kTemplate)->Instantiate();
        animation = go->GetComponent<Animation>();
        receiver = go->GetComponent<animtest::EventReceiver>();
    }
    engine::GameObject* go = nullptr;
    Animation* animation = nullptr;
    animtest::EventReceiver* receiver = nullptr;
};

TEST_F(AnimationTest, OnceClipDeliversEventsByNameInTimeOrderThenStopsAndRewinds) {
    ASSERT_NE(animation->GetState("attack"), nullptr);
    EXPECT_FLOAT_EQ(animation->GetState("attack")->length(), 1.0f);
    // A whole engine frame runs and the clip still does not start by itself.
    engine::Application::RunFrame(0.1f);
    EXPECT_FALSE(animation->isPlaying());  // playAutomatically off

    ASSERT_TRUE(animation->Play());
    // Two steps of 0.3 reach 0.6 and so pass both events, "a" in the first step and "b" in the
    // second.
    animation->Update(0.3f);
    animation->Update(0.3f);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OnHit:a@0.20", "OnHit:b@0.50"}));
    // Far past the length of 1.0 the clip stops, its time returns to 0, and no event fires a
    // second time.
    animation->Update(5.0f);
    EXPECT_FALSE(animation->IsPlaying("attack"));
    EXPECT_DOUBLE_EQ(animation->GetState("attack")->time(), 0.0);
    EXPECT_EQ(receiver->calls.size(), 2u);
}

TEST_F(AnimationTest, LoopDeliversEveryLoopAndSpeedScalesTime) {
    auto* state = animation->GetState("attack");
    state->SetWrapMode(WrapMode::Loop);
    state->SetSpeed(2.0f);
    animation->Play("attack");
    animation->Update(1.2f);  // 2.4 s of clip time: a, b twice, then a of the third pass
    // Two full passes give four calls. The third stands at 0.4, past "a" at 0.2 but short of "b"
    // at 0.5.
    EXPECT_EQ(receiver->calls.size(), 5u);
    EXPECT_TRUE(animation->IsPlaying("attack"));
}

TEST_F(AnimationTest, LoopRefusesInfiniteStepsAndEndsHugeStepsInBoundedTime) {
    auto* state = animation->GetState("attack");
    state->SetWrapMode(WrapMode::Loop);
    animation->Play("attack");
    animation->Update(0.3f);
    // The infinite step is ignored: the time stays at 0.3 and the one call is the "a" passed
    // earlier.
    animation->Update(std::numeric_limits<float>::infinity());
    EXPECT_DOUBLE_EQ(state->time(), 0.30000001192092896);
    EXPECT_EQ(receiver->calls.size(), 1u);

    state->SetSpeed(std::numeric_limits<float>::max());
    animation->Update(std::numeric_limits<float>::max());  // about 1e77 loops
    EXPECT_TRUE(std::isfinite(state->time()));
    // How many loops are delivered is left open; the step must return, with a finite time and at
    // least one further event.
    EXPECT_GT(receiver->calls.size(), 1u);
    EXPECT_TRUE(animation->IsPlaying("attack"));
}

TEST_F(AnimationTest, MissingReceiverAndMissingStateAreReported) {
    // Built in code because the test changes the clip again after the player has it.
    auto clip = std::make_shared<anim::AnimationClip>();
    clip->name = "idle";
    clip->length = 1.0f;
    clip->AddEvent({"Nobody", 0.0f, "", 0.0f, 0});
    animation->AddClip(clip, "idle");
    // An unknown name makes Play return false and log a warning; it does not throw.
    EXPECT_FALSE(animation->Play("run"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "run could not be played"));
    animation->Play("idle");
    // The event sits at time 0 and must fire on the first step. Having no receiver costs a warning
    // and nothing more.
    animation->Update(0.1f);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "AnimationEvent 'Nobody' on clip 'idle' has no receiver"));

    // The player shares this clip and does not copy it, so the change reaches it without another
    // AddClip.
    clip->SetEvents({});  // cleared events never fire again
    animation->Stop();
    animation->Play("idle");
    animation->Update(0.1f);
    // One warning for "run" and one for "Nobody"; the replay has added none.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);
}

TEST_F(AnimationTest, SpriteRendererFieldsComeFromTheTemplate) {
    auto* sprite = go->GetComponent<anim::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->hasSprite());
    EXPECT_EQ(sprite->sortingLayerName(), "Character");
    EXPECT_EQ(sprite->sortingOrder(), 3);
    EXPECT_FLOAT_EQ(sprite->color().a, 0.99f);
    EXPECT_TRUE(sprite->flipX());
    // The template gives no material, so the field keeps its empty default.
    EXPECT_TRUE(sprite->sharedMaterial().empty());
}

}  // namespace
