/*
 * Exercises buttons, toggles, a toggle group and images by calling their pointer, toggle and state
 * methods directly, then reading position, sprite, material or machine state. Tweened objects move
 * x between 0 and 10, so the position tells which way a tween played and whether it finished.
 * Tweens need frames to advance, while sprite swaps, material changes and toggle notifications
 * show as soon as the call returns. Objects whose start-up matters are built inactive and switched
 * on once their fields are set.
 */
#include "platform/ui/UiTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/statemachine/EventData.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Toggle.h"
#include "ui/MorvantButton.h"
#include "ui/MorvantMultiStateImage.h"
#include "ui/MorvantToggle.h"
#include "ui/MorvantToggleGroup.h"
#include "ui/SetImageGrayRecursively.h"

namespace Project {
namespace {

// The name identifies the sprite in later checks, and the size is what a native-size swap must
// copy to the rectangle.
render::SpritePtr MakeSprite(const char* name, float w, float h) {
    auto sprite = std::make_shared<render::Sprite>();
    sprite->name = name;
    sprite->size = {w, h};
    return sprite;
}

class ButtonsAndTogglesTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
    }
    // An inactive object with a paused move to x = 10 and a player that does not play on start.
    static engine::GameObject* Tweened(const char* name) {
        auto* go = engine::GameObject::Create(name);
        // The object is returned inactive so the caller can add its own component and set its
        // fields before anything wakes.
        go->SetActive(false);
        go->AddComponent<ui::RectTransform>();
        auto* a = go->AddComponent<tween::TweenAnimation>();
        // The move starts at x = 0, so 10 means played forward to the end and 0 means played back
        // or never played.
        a->endValue = {10, 0, 0};
        a->duration = 0.2f;
        a->autoPlay = false;
        go->AddComponent<TweenPlayer>()->playOnAwake = false;
        return go;
    }
    static float X(engine::GameObject* go) { return go->transform()->localPosition().x; }
    static void Frames(int n) {
        // Ten of these frames make 0.5 seconds, well past the 0.2-second tween, so Frames(10) lets
        // it finish in either direction.
        for (int i = 0; i < n; ++i) engine::Application::RunFrame(0.05f);
    }
    ui::PointerEventData pointer;
};

TEST_F(ButtonsAndTogglesTest, AButtonPlaysItsPressTweenUnlessLockedAndTracksTheHold) {
    engine::GameObject* go = Tweened("Button");
    auto* button = go->AddComponent<MorvantButton>();
    go->SetActive(true);
    // The button was given no player; it finds the one on its own object.
    ASSERT_NE(button->TweenPlayer(), nullptr);

    button->OnPointerDown(pointer);
    Frames(10);
    EXPECT_FALSE(button->IsUp());
    EXPECT_FLOAT_EQ(X(go), 10.0f);
    button->OnPointerUp(pointer);
    Frames(10);
    EXPECT_TRUE(button->IsUp());
    EXPECT_FLOAT_EQ(X(go), 0.0f);

    // Locked: the hold is still tracked but no tween plays; ResetState still plays backward.
    button->isLock = true;
    button->OnPointerDown(pointer);
    Frames(10);
    EXPECT_FALSE(button->IsUp());
    EXPECT_FLOAT_EQ(X(go), 0.0f);
    // Losing the selection ends the hold as a release would, so a button cannot stay down when no
    // pointer-up arrives.
    button->OnDeselect(pointer);
    EXPECT_TRUE(button->IsUp());
    // Unlocked for one press so that x stands at 10; without that, ResetState would have nothing
    // to play back.
    button->isLock = false;
    button->OnPointerDown(pointer);
    Frames(10);
    button->isLock = true;
    button->ResetState();
    Frames(10);
    EXPECT_FLOAT_EQ(X(go), 0.0f);
}

TEST_F(ButtonsAndTogglesTest, AnAnimatorStateGreysTheButtonsImagesWhileItIsActive) {
    auto* go = engine::GameObject::Create("Button");
    auto* button = go->AddComponent<MorvantButton>();
    auto* image = engine::GameObject::Create("Icon", go->transform())->AddComponent<ui::Image>();
    // The empty entry checks that a null image in the array is skipped.
    button->grayScaleImageArr = {image, nullptr};
    auto* animator = go->AddComponent<anim::Animator>();
    auto grey = std::make_shared<render::Material>();
    // The state is used without an animator controller, and its callbacks are called by hand in
    // the order an animator would use.
    SetImageGrayRecursively state;
    state.grayMaterial = grey;

    state.OnStateEnter(*animator, {}, 0);
    EXPECT_EQ(image->material(), grey);
    state.OnStateExit(*animator, {}, 0);
    EXPECT_EQ(image->material(), ui::Graphic::defaultMaterial());
    state.OnStateEnter(*animator, {}, 0);
    // OnDisable receives no animator, so the state has to remember from OnStateEnter which images
    // it greyed. This covers a state that is cut off without its exit call.
    state.OnDisable();
    EXPECT_EQ(image->material(), ui::Graphic::defaultMaterial());
}

TEST_F(ButtonsAndTogglesTest, ASpriteSwapToggleShowsItsOnSpriteAtNativeSize) {
    auto* go = engine::GameObject::Create("Toggle");
    go->SetActive(false);
    go->AddComponent<ui::RectTransform>();
    auto* image = go->AddComponent<ui::Image>();
    image->SetSprite(MakeSprite("off", 10, 10));
    auto* toggle = go->AddComponent<ui::Toggle>();
    toggle->SetTargetGraphic(image);
    // The toggle is on before the display component wakes and sends no notification, so the on
    // sprite can appear only if waking reads the current value.
    toggle->SetIsOnWithoutNotify(true);
    auto* shown = go->AddComponent<MorvantToggle>();
    shown->toggleType = EToggleType::NativeSizeSpriteSwap;
    shown->onStateSprite = MakeSprite("on", 40, 20);
    shown->SetTargetToggle(toggle);
    go->SetActive(true);

    EXPECT_EQ(image->activeSprite()->name, "on");
    // Switching on sets the override sprite and resizes to its 40 x 20. Switching off removes the
    // override, and the size follows the base sprite back to 10 x 10.
    EXPECT_EQ(go->GetComponent<ui::RectTransform>()->sizeDelta(), glm::vec2(40, 20));
    EXPECT_TRUE(shown->isTweenOn());
    toggle->SetIsOn(false);
    EXPECT_EQ(image->overrideSprite(), nullptr);
    EXPECT_EQ(go->GetComponent<ui::RectTransform>()->sizeDelta(), glm::vec2(10, 10));
    EXPECT_FALSE(shown->isTweenOn());
}

TEST_F(ButtonsAndTogglesTest, ATweenToggleStartsCompletedAndForcedStatesShowOnce) {
    engine::GameObject* go = Tweened("Toggle");
    auto* toggle = go->AddComponent<ui::Toggle>();
    toggle->SetIsOnWithoutNotify(true);
    auto* shown = go->AddComponent<MorvantToggle>();
    shown->toggleType = EToggleType::Tweener;
    shown->SetTargetToggle(toggle);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(X(go), 10.0f);  // at once, without animation

    toggle->SetIsOn(false);
    Frames(10);
    EXPECT_FLOAT_EQ(X(go), 0.0f);

    // SetState(true, true) plays once; the toggle's own notification finds it shown already.
    int notified = 0;
    // Added after the first switch, so it counts only what SetState causes. Forcing the state must
    // still notify other listeners exactly once.
    toggle->onValueChanged().AddListener([&](bool) { ++notified; });
    shown->SetState(true, true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(notified, 1);
    // One 0.1-second frame is half of the 0.2-second tween, so x must lie strictly between the
    // ends.
    engine::Application::RunFrame(0.1f);
    EXPECT_GT(X(go), 0.0f);  // playing forward, not jumped to the end
    EXPECT_LT(X(go), 10.0f);
    EXPECT_TRUE(shown->isTweenOn());
}

TEST_F(ButtonsAndTogglesTest, AShownToggleListensToItsOwnToggleOnlyAndLeavesItWhenDestroyed) {
    auto* first = engine::GameObject::Create("First")->AddComponent<ui::Toggle>();
    auto* second = engine::GameObject::Create("Second")->AddComponent<ui::Toggle>();
    int heard = 0;
    second->onValueChanged().AddListener([&](bool) { ++heard; });
    engine::GameObject* go = engine::GameObject::Create("Shown");
    go->SetActive(false);
    auto* shown = go->AddComponent<MorvantToggle>();
    shown->SetTargetToggle(first);
    go->SetActive(true);
    // Waking adds the component's single listener to its target.
    EXPECT_EQ(first->onValueChanged().listenerCount(), 1u);

    shown->SetTargetToggle(second);
    shown->Awake();  // woken again on another toggle: leaves the first, keeps the second's listeners
    EXPECT_EQ(first->onValueChanged().listenerCount(), 0u);
    // The two are the test's own listener and the component's. Clearing the whole event instead of
    // removing one listener would leave 1 here and lose the count in heard.
    EXPECT_EQ(second->onValueChanged().listenerCount(), 2u);
    second->SetIsOn(!second->isOn());
    EXPECT_EQ(heard, 1);

    // Destruction happens within the call, so the component's listener must already be gone on the
    // next line and only the test's remain.
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(second->onValueChanged().listenerCount(), 1u);
}

TEST_F(ButtonsAndTogglesTest, TheGroupActionSendsOnlyForTheToggleSwitchedOn) {
    auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Tabs", "children": [
        {"name": "A", "components": [{"type": "ui.Toggle", "fields": {"m_IsOn": true}}]},
        {"name": "B", "components": [{"type": "ui.Toggle", "fields": {"m_IsOn": false}}]}],
      "components": [{"type": "Project.MorvantToggleGroup"},
        {"type": "fsm.StateMachine", "fields": {"asset": {"startState": "Listen", "states": [
          {"name": "Listen", "actions": [{"class": "Project.UiToggleGroupOnStateChangedEvent", "sendEvent": {"name": "picked"}}],
           "transitions": [{"event": "picked", "to": "Picked"}]},
          {"name": "Picked", "transitions": [{"event": "back", "to": "Listen"}]}]}}}]})");
    auto* root = tmpl->Instantiate();
    auto* group = root->GetComponent<MorvantToggleGroup>();
    auto* a = root->transform()->GetChild(0)->gameObject()->GetComponent<ui::Toggle>();
    auto* b = root->transform()->GetChild(1)->gameObject()->GetComponent<ui::Toggle>();
    // The toggles join after the template has been instantiated, when the machine has already
    // entered Listen.
    a->SetGroup(group);
    b->SetGroup(group);
    auto* machine = root->GetComponent<fsm::StateMachine>();
    // Sent by hand only to leave Listen, since the action gathers the group's toggles on entering
    // the state. This send is recorded too and counts below.
    machine->SendEvent("picked");
    machine->SendEvent("back");  // re-enter to listen to the members registered now
    ASSERT_EQ(group->GetToggles().size(), 2);

    b->SetIsOn(true);  // switches A off, then B on
    EXPECT_TRUE(fsm::EventData::Shared().BoolData);
    EXPECT_EQ(machine->activeStateName(), "Picked");
    // One of the two was sent by hand above and the other by the action for B. A going off fires
    // its own change but must add no event.
    EXPECT_EQ(std::ranges::count(machine->recorder().Names(fsm::Recorder::Kind::EventSent), std::string("picked")), 2);

    // Left the state: switching no longer sends.
    a->SetIsOn(true);
    EXPECT_EQ(std::ranges::count(machine->recorder().Names(fsm::Recorder::Kind::EventSent), std::string("picked")), 2);

    // No group on the target: an error and nothing more.
    auto bare = engine::ObjectTemplate::FromJson(R"({"name": "Bare", "components": [{"type": "fsm.StateMachine", "fields":
      {"asset": {"states": [{"name": "S", "actions": [{"class": "Project.UiToggleGroupOnStateChangedEvent"}]}]}}}]})");
    // Instantiating is enough: the machine enters its one state and the action looks for a group
    // at once.
    bare->Instantiate();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Missing SceneObject"));
}

TEST_F(ButtonsAndTogglesTest, AMultiStateImageCyclesItsOverrideSpriteOnClicks) {
    auto* go = engine::GameObject::Create("Image");
    auto* image = go->AddComponent<ui::Image>();
    auto* states = go->AddComponent<MorvantMultiStateImage>();
    states->SetBaseImage(image);
    states->targetSprites = {MakeSprite("s0", 1, 1), MakeSprite("s1", 1, 1), MakeSprite("s2", 1, 1)};
    states->OnPointerClick(pointer);
    states->OnPointerClick(pointer);
    // Clicks step from 0 to 1 to 2, and the third wraps to 0. There the override is the first
    // sprite, not cleared.
    EXPECT_EQ(states->CurrentState(), 2);
    states->OnPointerClick(pointer);
    EXPECT_EQ(states->CurrentState(), 0);
    EXPECT_EQ(image->overrideSprite()->name, "s0");

    // Replaces the base sprite only and leaves both the override and the click counter alone, so
    // the image still looks like s0.
    states->SetSpriteState(1);
    EXPECT_EQ(image->sprite()->name, "s1");
    EXPECT_EQ(image->activeSprite()->name, "s0");  // the override still shows
    // Valid indexes for three sprites are 0 to 2, so 3 is the first value out of range and is
    // ignored.
    states->SetSpriteState(3);                     // the count: nothing
    EXPECT_EQ(image->sprite()->name, "s1");
    EXPECT_EQ(states->CurrentState(), 0);

    states->isInteractable = false;
    states->OnPointerClick(pointer);
    EXPECT_EQ(states->CurrentState(), 0);
}

}  // namespace
}  // namespace Project
