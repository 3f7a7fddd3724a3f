/*
 * Runs view-stack operations as state-machine actions. On entry an action reads its ids and flags
 * from the machine's variables and hands them to the controller. Push, replace and pop can stay
 * active until the controller calls back, while the toast, pop-all and complete actions finish at
 * once. SendEventToUIViewChildren works differently: it leaves the controller alone and serves a
 * view's children over successive updates.
 */
#include "ui/ViewStackActions.h"

#include "platform/core/OptionalFieldCodec.h"

#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/StateMachine.h"
#include "ui/UIViewController.h"

namespace Project {

// The returned reference points into the action's own cache member, so it must not outlive the
// action. An empty optional means not read yet; an empty list of refs still fills it, with an
// empty array.
const std::vector<std::string>& ViewStackAction::CachedIds(const std::vector<fsm::VariableRef>& refs,
                                                           std::optional<std::vector<std::string>>& cache) {
    if (!cache) {
        cache.emplace();
        for (const auto& ref : refs) cache->push_back(ref.GetString(*fsm()));
    }
    return *cache;
}

std::function<void()> ViewStackAction::FinishCallback() {
    // The controller may call back after the action is destroyed. The lambda holds a weak token,
    // not a shared one, so the token expires together with the action and Finish is not called on
    // a dead object.
    std::weak_ptr<int> alive = AliveToken();
    return [this, alive] {
        if (!alive.expired()) Finish();
    };
}

void PushUIView::ReadIds(std::vector<std::string>& ids, std::optional<std::vector<std::string>>& hide) {
    ids = CachedIds(viewIds, ids_);
    hide.reset();
    // Absent and empty stay distinct: without the setting the controller receives no hide list,
    // while an empty setting gives it a list with no ids.
    if (hideViewIds) hide = CachedIds(*hideViewIds, hideIds_);
}

void PushUIView::OnEnter() {
    std::vector<std::string> ids;
    std::optional<std::vector<std::string>> hide;
    ReadIds(ids, hide);
    const bool wait = waitUIViewLoaded.GetBool(*fsm());
    // Exactly one path is set up to finish the action: the callback when waiting, or the line
    // below when not, in which case the controller gets an empty function.
    UIViewController::Instance()->PushView(ids, hide, completeImmediately, wait ? FinishCallback() : nullptr);
    if (!wait) Finish();
}

// Ids, hide ids and the wait flag come from the PushUIView base, and the finish rule is the same.
// Only the controller call and autoRelease differ.
void ReplaceUIView::OnEnter() {
    std::vector<std::string> ids;
    std::optional<std::vector<std::string>> hide;
    ReadIds(ids, hide);
    const bool wait = waitUIViewLoaded.GetBool(*fsm());
    UIViewController::Instance()->ReplaceView(ids, hide, completeImmediately, autoRelease.GetBool(*fsm()),
                                              wait ? FinishCallback() : nullptr);
    if (!wait) Finish();
}

void ReplaceAllUIView::OnEnter() {
    std::vector<std::string> ids;
    std::optional<std::vector<std::string>> hide;
    ReadIds(ids, hide);
    const bool wait = waitUIViewLoaded.GetBool(*fsm());
    UIViewController::Instance()->ReplaceAllView(ids, hide, completeImmediately, autoRelease.GetBool(*fsm()),
                                                 wait ? FinishCallback() : nullptr);
    if (!wait) Finish();
}

void PopUIView::OnEnter() {
    const bool wait = waitUIViewPop.GetBool(*fsm());
    // Here the wait flag concerns the pop, not loading: when set, the action stays active until
    // the controller calls back.
    UIViewController::Instance()->PopView(completeImmediately, triggerOutAnimator, autoRelease.GetBool(*fsm()),
                                          wait ? FinishCallback() : nullptr);
    if (!wait) Finish();
}

void PopAllUIView::OnEnter() {
    // No callback is passed, so the state machine can move on as soon as this call returns.
    UIViewController::Instance()->PopAllView(autoRelease.GetBool(*fsm()));
    Finish();
}

void CompleteUIView::OnEnter() {
    UIViewController::Instance()->CompleteView(autoRelease.GetBool(*fsm()));
    Finish();
}

void ToastUIView::OnEnter() {
    // lifecycleTarget is a position among the views found, counted from 0, and the controller
    // ignores the toast when it is out of range. Finish does not wait for the views to be found.
    UIViewController::Instance()->ToastView(CachedIds(viewIds, ids_), lifecycleTarget, closeOnOpend);
    Finish();
}

void FindUIViews::OnEnter() {
    auto found = std::make_shared<UIViewController::ViewList>();
    std::weak_ptr<int> alive = AliveToken();
    // The controller gets only a raw pointer to the list. The callback's own copy of the shared
    // pointer keeps the list alive until the search has ended.
    UIViewController::Instance()->FindUIViews(CachedIds(viewIds, ids_), found.get(), [this, alive, found] {
        if (alive.expired()) return;
        // Ids naming one view count once; slots added here have no variable to receive a value.
        uiViews.resize(found->size());
        // The resize changed the action's own setting. With three variables and two views found,
        // the third variable is dropped and receives nothing here.
        for (std::size_t i = 0; i < found->size(); ++i)
            if (fsm::Variable* output = uiViews[i].Find(*fsm())) output->SetGameObject((*found)[i]->gameObject());
        Finish();
    });
}

// Each entry starts counting afresh. The number of children is fixed here, so children added later
// are not served. Without a view the count is 0 and the first update finishes the action.
void SendEventToUIViewChildren::OnEnter() {
    targetObject_ = target.GetGameObject(*fsm());
    served_.clear();
    servedCount_ = 0;
    const UIView* view = targetObject_ ? targetObject_->GetComponent<UIView>() : nullptr;
    childCount_ = view ? view->uiViewChildren.size() : 0;
    served_.assign(childCount_, false);
}

void SendEventToUIViewChildren::OnUpdate() { Serve(); }

void SendEventToUIViewChildren::Serve() {
    // The view is looked up again on each update because the object or its component may have gone
    // since the last one; in that case the action just finishes.
    UIView* view = targetObject_ ? targetObject_->GetComponent<UIView>() : nullptr;
    if (servedCount_ < childCount_ && view) {
        // The second bound keeps the index valid if the child list has become shorter since entry.
        for (std::size_t i = 0; i < childCount_ && i < view->uiViewChildren.size(); ++i) {
            UIViewChild& child = view->uiViewChildren[i];
            // A child without a template never gets an instance: it counts as served.
            if (!served_[i] && child.assetId.empty()) {
                served_[i] = true;
                ++servedCount_;
            }
            // A child still loading is passed over and tried again on the next update. With one
            // child lacking a template, one ready and one loading, the first update brings
            // servedCount_ to 2 of 3, and the action stays active until the third is served.
            if (served_[i] || !child.UIObject() || child.IsLoading()) continue;
            // A child without a state machine counts as served.
            if (auto* machine = child.UIObject()->GetComponent<fsm::StateMachine>(); machine && sendEvent.IsSet())
                machine->SendEvent(sendEvent.name);
            // Marking the child here ensures it gets the event at most once per entry.
            served_[i] = true;
            ++servedCount_;
        }
    }
    if (servedCount_ >= childCount_ || !view) Finish();
}

// The strings are the names under which the settings are registered. The id caches are left out
// because they are working state, not settings.
void PushUIView::Reflect(engine::TypeBuilder<PushUIView>& b) {
    b.Name("Project.PushUIView").Base<ViewStackAction>();
    b.Field("viewIds", &PushUIView::viewIds);
    b.Field("hideViewIds", &PushUIView::hideViewIds);
    b.Field("completeImmediately", &PushUIView::completeImmediately);
    b.Field("waitUIViewLoaded", &PushUIView::waitUIViewLoaded);
}

void ReplaceUIView::Reflect(engine::TypeBuilder<ReplaceUIView>& b) {
    // Only autoRelease is added here; the other settings are declared by the PushUIView base.
    // ReplaceAllUIView adds none and differs only in its OnEnter.
    b.Name("Project.ReplaceUIView").Base<PushUIView>();
    b.Field("autoRelease", &ReplaceUIView::autoRelease);
}

void ReplaceAllUIView::Reflect(engine::TypeBuilder<ReplaceAllUIView>& b) { b.Name("Project.ReplaceAllUIView").Base<ReplaceUIView>(); }

void PopUIView::Reflect(engine::TypeBuilder<PopUIView>& b) {
    b.Name("Project.PopUIView").Base<ViewStackAction>();
    b.Field("completeImmediately", &PopUIView::completeImmediately);
    b.Field("triggerOutAnimator", &PopUIView::triggerOutAnimator);
    b.Field("autoRelease", &PopUIView::autoRelease);
    b.Field("waitUIViewPop", &PopUIView::waitUIViewPop);
}

void PopAllUIView::Reflect(engine::TypeBuilder<PopAllUIView>& b) {
    b.Name("Project.PopAllUIView").Base<ViewStackAction>();
    b.Field("autoRelease", &PopAllUIView::autoRelease);
}

void CompleteUIView::Reflect(engine::TypeBuilder<CompleteUIView>& b) {
    b.Name("Project.CompleteUIView").Base<ViewStackAction>();
    b.Field("autoRelease", &CompleteUIView::autoRelease);
}

void ToastUIView::Reflect(engine::TypeBuilder<ToastUIView>& b) {
    b.Name("Project.ToastUIView").Base<ViewStackAction>();
    b.Field("viewIds", &ToastUIView::viewIds);
    b.Field("lifecycleTarget", &ToastUIView::lifecycleTarget);
    b.Field("closeOnOpend", &ToastUIView::closeOnOpend);
}

void FindUIViews::Reflect(engine::TypeBuilder<FindUIViews>& b) {
    b.Name("Project.FindUIViews").Base<ViewStackAction>();
    b.Field("viewIds", &FindUIViews::viewIds);
    b.Field("uiViews", &FindUIViews::uiViews);
}

void SendEventToUIViewChildren::Reflect(engine::TypeBuilder<SendEventToUIViewChildren>& b) {
    b.Name("Project.SendEventToUIViewChildren").Base<ViewStackAction>();
    b.Field("target", &SendEventToUIViewChildren::target);
    b.Field("sendEvent", &SendEventToUIViewChildren::sendEvent);
}

void RegisterViewStackActions() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    // Bases come before the types derived from them: ViewStackAction, then PushUIView,
    // ReplaceUIView and ReplaceAllUIView. The first is marked as having no factory and serves only
    // as a base.
    registry.Register<ViewStackAction>();
    registry.Register<PushUIView>();
    registry.Register<ReplaceUIView>();
    registry.Register<ReplaceAllUIView>();
    registry.Register<PopUIView>();
    registry.Register<PopAllUIView>();
    registry.Register<CompleteUIView>();
    registry.Register<ToastUIView>();
    registry.Register<FindUIViews>();
    registry.Register<SendEventToUIViewChildren>();
}

}  // namespace Project
