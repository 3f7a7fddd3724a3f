// The host's run of the sample UI views: a UI root with the view controller, the main menu
// pushed, and a line for every change of the main stack and the toasts until the views'
// state machines have gone through push, toast, pop and replace; then a wheel step over the
// scroll list, and a line for the scroll event its state machine receives.
#include <functional>
#include <string>
#include <vector>

#include "apps/HostSession.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/statemachine/Variable.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "ui/ScrollRectFixed.h"
#include "ui/UIViewController.h"

namespace Project {
namespace {

constexpr const char* kMainMenu = "UI/Sample/MainMenu.prefab";
constexpr const char* kScrollList = "UI/Sample/ScrollList.prefab";
// The list's states: listening for scroll events, and after one arrived.
constexpr const char* kListListening = "Shown";
constexpr const char* kListScrolled = "Scrolled";

// "[MainMenu] [Dialog]": each entry's view names.
std::string StackText(const UIViewController& controller) {
    std::string text;
    for (int32_t i = 0; i < controller.GetMainStackCount(); ++i) {
        text += i ? " [" : "[";
        const auto views = controller.GetMainUIViews(i);
        for (std::size_t v = 0; v < views.size(); ++v) text += (v ? " " : "") + (views[v] ? views[v]->UIName() : std::string("?"));
        text += "]";
    }
    return text.empty() ? "(empty)" : text;
}

std::string ToastText(const UIViewController& controller) {
    std::vector<UIViewController::ViewList> toasts;
    controller.GetAllToastUIViews(&toasts);
    std::string text;
    for (const auto& group : toasts)
        for (auto* view : group) text += (text.empty() ? "" : " ") + (view ? view->UIName() : std::string("?"));
    return text;
}

UIViewController* CreateUiRoot() {
    auto* root = engine::GameObject::Create("UIRoot");
    auto* canvas = engine::GameObject::Create("Canvas", root->transform());
    auto* canvasRect = canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    auto* world = engine::GameObject::Create("WorldViews", root->transform());
    auto* worldCamera = engine::GameObject::Create("WorldCamera", root->transform())->AddComponent<render::Camera>();
    auto* uiCamera = engine::GameObject::Create("UICamera", root->transform())->AddComponent<render::Camera>();
    auto* blocker = engine::GameObject::Create("Blocker", canvas->transform());
    blocker->SetActive(false);
    auto* holder = engine::GameObject::Create("UIViewController", root->transform());
    holder->SetActive(false);
    auto* controller = holder->AddComponent<UIViewController>();
    controller->uGUIParent = canvasRect;
    controller->worldParent = world->transform();
    controller->WorldCamera = worldCamera;
    controller->UICamera = uiCamera;
    controller->blocker = blocker;
    holder->SetActive(true);
    return controller;
}

// One wheel step down over the list's viewport, handed to it as the event system would.
bool TurnTheWheelOver(const UIView& list) {
    const auto* scroll = list.GetComponent<ScrollRectFixed>();
    ui::RectTransform* viewport = scroll ? scroll->viewport() : nullptr;
    if (!viewport) return false;
    ui::PointerEventData wheel;
    wheel.scrollDelta = {0.0f, -1.0f};
    return ui::ExecuteEvents::ExecuteHierarchy<ui::IScrollHandler>(viewport->gameObject(), [&](ui::IScrollHandler& h) { h.OnScroll(wheel); });
}

}  // namespace

bool HostSession::RunViews() {
    if (!moduleLoaded_) {
        out_ << "ui: no module, the sample views are not run\n";
        return true;
    }
    UIViewController* controller = CreateUiRoot();
    engine::Ref<UIViewController> live(controller);
    std::string stack = StackText(*controller);
    std::string toasts;
    int32_t count = 0;
    auto report = [&] {
        const std::string nowStack = StackText(*controller);
        const std::string nowToasts = ToastText(*controller);
        if (nowStack != stack) {
            const int32_t nowCount = controller->GetMainStackCount();
            const char* change = nowCount > count ? "push   " : nowCount < count ? "pop    " : "replace";
            out_ << "ui: " << change << " " << nowStack << '\n';
            stack = nowStack;
            count = nowCount;
        }
        if (nowToasts != toasts) {
            out_ << "ui: toast   " << (nowToasts.empty() ? "(ended)" : nowToasts) << '\n';
            toasts = nowToasts;
        }
    };
    controller->PushView({kMainMenu}, std::nullopt, false);
    report();
    // The views move by frames alone: their templates come from the bundle cache (the login
    // road downloaded every asset) through the main thread, their transitions in game time.
    const auto runFrames = [this](const std::function<bool()>& until) { return RunFramesUntil(until, {}, 0, Pace::BackToBack); };
    const bool done = runFrames([&] {
        if (!live) return true;
        report();
        const auto top = controller->GetMainTopUIViews();
        return !controller->IsTransitionWaiting() && !controller->IsCommandExecuting() && top.size() == 1 && top[0] &&
               top[0]->assetId == kScrollList && toasts.empty();
    });
    if (!done || !live) {
        err_ << "host: the sample views did not reach the scroll list (stack " << stack << ")\n";
        return false;
    }
    UIView* list = controller->GetMainTopUIViews()[0];
    std::size_t cells = 0;
    for (const auto& child : list->uiViewChildren) cells += child.UIObject() ? 1 : 0;
    out_ << "ui: " << controller->GetStackStatus() << ", " << cells << " cell(s) loaded\n";
    // The list's state machine listens for scroll events, gets one and reads the position.
    engine::Ref<UIView> liveList(list);
    engine::Ref<fsm::StateMachine> machine(list->GetComponent<fsm::StateMachine>());
    const auto inState = [&](const char* state) { return !machine || machine->activeStateName() == state; };
    if (!runFrames([&] { return inState(kListListening); }) || !machine || !liveList || !TurnTheWheelOver(*list) ||
        !runFrames([&] { return inState(kListScrolled); }) || !machine) {
        err_ << "host: the sample scroll list's state machine did not receive a scroll event\n";
        return false;
    }
    const fsm::Variable* position = machine->variables().Find("position");
    out_ << "ui: scroll  " << list->UIName() << " got a scroll event, position " << (position ? position->ToText() : std::string("?")) << '\n';
    controller->PopAllView(true);
    report();
    return true;
}

}  // namespace Project
