/*
 * Runs four scene components against a small live scene: a player that drives groups of tweens, a
 * rectangle that switches objects by camera visibility, a frame-rate counter and a timeline clip
 * that sends state machine events. Objects are mostly built inactive and then activated, because
 * the components pick up their settings and neighbours when they wake. Time moves only when a test
 * runs a frame or calls the component directly, so the expected positions and counts can be worked
 * out by hand.
 */
#include "platform/ui/UiTestSupport.h"

#include <memory>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/effects/PlayableGraph.h"
#include "platform/render/Camera.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/tween/TweenAnimation.h"
#include "ui/MyFPS.h"
#include "ui/RectInViewActiveController.h"
#include "ui/TweenPlayer.h"
#include "ui/stateMachineTimelineEvent.h"

namespace Project {
namespace {

class SceneWidgetsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
    }
    // A paused move to x = 10 on `go`.
    static tween::TweenAnimation* Move(engine::GameObject* go) {
        auto* a = go->AddComponent<tween::TweenAnimation>();
        a->endValue = {10, 0, 0};
        // With autoplay off, a change of position comes from the TweenPlayer under test and not
        // from the tween itself.
        a->autoPlay = false;
        return a;
    }
};

TEST_F(SceneWidgetsTest, TheTweenPlayerDrivesWhatItCollectedOrWasGiven) {
    // Never collected nor given: nothing is played and the length is 0.
    auto* idle = engine::GameObject::Create("Idle");
    // The object stays inactive, so the player never wakes and never collects.
    idle->SetActive(false);
    auto* never = idle->AddComponent<TweenPlayer>();
    never->PlayForward();
    EXPECT_EQ(never->length(), 0);
    // An empty optional tells "nothing collected yet" apart from a collected list with no tweens
    // in it.
    EXPECT_FALSE(never->CheckTweens().has_value());

    auto* root = engine::GameObject::Create("Root");
    // Activation comes last, so the tweens and children already exist when the two players
    // collect.
    root->SetActive(false);
    auto* child = engine::GameObject::Create("Child", root->transform());
    Move(root);
    Move(child);
    auto* hidden = engine::GameObject::Create("Hidden", root->transform());
    Move(hidden);
    // The tree holds three tweens, but this inactive child is left out, which makes the length
    // below 2.
    hidden->SetActive(false);
    auto* player = root->AddComponent<TweenPlayer>();
    // Keeps the positions at 0 until the explicit Complete calls.
    player->playOnAwake = false;
    auto* own = root->AddComponent<TweenPlayer>();
    // Limits this player to the tweens on its own object.
    own->controlChild = false;
    own->playOnAwake = false;
    root->SetActive(true);
    EXPECT_EQ(player->length(), 2);  // the object and its active child
    EXPECT_EQ(own->length(), 1);     // the object only

    // The narrower player goes first, while the child is still at 0. The other way round, the
    // child's position could not show that this player leaves it alone.
    own->Complete();
    EXPECT_FLOAT_EQ(root->transform()->localPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 0.0f);
    player->Complete();
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 10.0f);
    // Both players hold the same tween on the root, so this one also rewinds what the other
    // completed.
    player->Rewind();
    EXPECT_FLOAT_EQ(root->transform()->localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 0.0f);

    // A given array replaces the collected one from then on.
    auto* elsewhere = engine::GameObject::Create("Elsewhere");
    // This object lies outside the root's tree, so the player can reach its tween only through the
    // list it is given.
    elsewhere->SetActive(false);
    tween::TweenAnimation* later = Move(elsewhere);
    elsewhere->SetActive(true);
    player->Complete(TweenPlayer::TweenList{later});
    EXPECT_EQ(player->length(), 1);
    EXPECT_FLOAT_EQ(elsewhere->transform()->localPosition().x, 10.0f);
    // The root's tween is no longer in the player's list, so completing leaves it at 0.
    EXPECT_FLOAT_EQ(root->transform()->localPosition().x, 0.0f);
}

TEST_F(SceneWidgetsTest, APlayerPlaysForwardWhenItStartsUnlessTold) {
    auto* go = engine::GameObject::Create("Go");
    go->SetActive(false);
    tween::TweenAnimation* a = Move(go);
    a->duration = 0.5f;
    // playOnAwake keeps its default here, and the player starts the tween even though the tween's
    // own autoplay is off.
    go->AddComponent<TweenPlayer>();
    go->SetActive(true);
    // 40 frames of 0.05 s make 2 s, well past the 0.5 s duration.
    for (int i = 0; i < 40; ++i) engine::Application::RunFrame(0.05f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10.0f);
}

// Counts enables, so a target that was left on can be told from one that was switched on again.
class CountingBehaviour : public engine::Behaviour {
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

TEST_F(SceneWidgetsTest, ARectangleSwitchesItsTargetsByStrictOverlapWithTheMainCamera) {
    // A square screen gives an aspect of 1, so the view is as wide as it is high.
    engine::Screen::SetResolution(1000, 1000);
    auto* cam = engine::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<render::Camera>();  // orthographic, half height 5: the view is -5..5

    ui::RectTransform* rect = MakeRect("Watched");
    rect->SetSizeDelta({2, 2});
    // The controller is added while its object is inactive, so its targets are set before it runs.
    rect->gameObject()->SetActive(false);
    auto* controller = rect->gameObject()->AddComponent<RectInViewActiveController>();
    auto* on = engine::GameObject::Create("On");
    // The target is active already, so adding the counter enables it at once. That is the 1
    // expected after the first frame.
    auto* counter = on->AddComponent<CountingBehaviour>();
    controller->targets = {on};
    rect->gameObject()->SetActive(true);

    rect->transform()->SetLocalPosition({0, 0, 1});
    engine::Application::RunFrame(0.016f);
    EXPECT_TRUE(controller->IsInView());
    EXPECT_TRUE(on->activeSelf());
    EXPECT_EQ(counter->enables, 1);  // already on: not switched again

    rect->transform()->SetLocalPosition({6, 0, 1});  // spans 5..7: touches the right edge only
    engine::Application::RunFrame(0.016f);
    EXPECT_FALSE(controller->IsInView());
    EXPECT_FALSE(on->activeSelf());

    // The rectangle now spans 4.5 to 6.5 and overlaps the view by 0.5, so the target is switched
    // on again and the count reaches 2.
    rect->transform()->SetLocalPosition({5.5f, 0, 1});
    engine::Application::RunFrame(0.016f);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_EQ(counter->enables, 2);
}

TEST_F(SceneWidgetsTest, TheFrameCounterStartsHighAndConvergesOnTheFrameRate) {
    auto* fps = engine::GameObject::Create("FPS")->AddComponent<MyFPS>();
    engine::Application::RunFrame(0.05f);
    // The smoothed time takes in a tenth of the 0.05 s frame, giving 0.005, and 1 / 0.005 is the
    // 200 shown.
    EXPECT_FLOAT_EQ(fps->deltaTime(), 0.005f);
    EXPECT_EQ(fps->Text(), "200 FPS");
    // After 300 more frames the smoothed time has practically reached 0.05, and 1 / 0.05 gives 20.
    for (int i = 0; i < 300; ++i) engine::Application::RunFrame(0.05f);
    EXPECT_EQ(fps->Text(), "20 FPS");
    EXPECT_EQ(fps->style().fontSize, 36);
    EXPECT_EQ(fps->style().normal.textColor, glm::vec4(0, 1, 1, 1));
}

TEST_F(SceneWidgetsTest, ATimelineClipSendsItsEventOnceWhenItStartsPlaying) {
    // Each machine starts in A and moves to B on "go", so its active state tells whether the event
    // reached it.
    auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "M", "components": [{"type": "fsm.StateMachine", "fields":
      {"fsmName": "Target", "asset": {"startState": "A", "states": [{"name": "A", "transitions": [{"event": "go", "to": "B"}]},
                                                                  {"name": "B"}]}}}]})");
    // A broadcast moves both machines and a resolved target moves alone. With neither, nothing
    // moves and the clip reports the missing name.
    const struct {
        bool broadcast;
        bool resolved;
        const char* line;
        bool otherMoves;
    } cases[] = {{true, true, "The event: go has been sent broadcast to all", true},
                 {false, true, "The event: go has been sent to FSM: Target", false},
                 {false, false, "You are missing a FSM name.", false}};
    for (const auto& c : cases) {
        // Clears the lines of the previous case, so a match must come from this one.
        log.Clear();
        auto clip = std::make_shared<stateMachineTimelineEvent>();
        clip->eventName = "go";
        clip->broadcastAll = c.broadcast;
        clip->enableDebug = true;
        // Fresh machines each round: one that has reached B has no transition left to show another
        // event.
        auto freshTarget = tmpl->Instantiate()->GetComponent<fsm::StateMachine>();
        auto freshOther = tmpl->Instantiate()->GetComponent<fsm::StateMachine>();
        // The graph is built with a null argument, and the reference's default value is what the
        // clip uses as its target.
        if (c.resolved) clip->stateMachineObject.defaultValue = freshTarget;
        fx::PlayableGraph graph(nullptr);
        fx::Playable* playable = graph.CreatePlayable(clip);
        graph.Start();
        clip->OnBehaviourPlay(*playable, {});
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        // The condition groups as (resolved or broadcast), so the target stays in A only in the
        // last case.
        EXPECT_EQ(freshTarget->activeStateName(), c.resolved || c.broadcast ? "B" : "A") << c.line;
        EXPECT_EQ(freshOther->activeStateName(), c.otherMoves ? "B" : "A") << c.line;
    }

    // A clip without an event name complains on every frame past its start, with debug only.
    auto silent = std::make_shared<stateMachineTimelineEvent>();
    silent->enableDebug = true;
    fx::PlayableGraph graph(nullptr);
    fx::Playable* playable = graph.CreatePlayable(silent);
    log.Clear();
    silent->ProcessFrame(*playable, {}, nullptr);
    EXPECT_FALSE(log.Contains("You are missing an event name."));
    // At time 0 the clip stayed silent. Past it, two frames give two lines, so the message is
    // repeated rather than reported once.
    playable->SetTime(0.1);
    silent->ProcessFrame(*playable, {}, nullptr);
    silent->ProcessFrame(*playable, {}, nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Info), 2u);
}

}  // namespace
}  // namespace Project
