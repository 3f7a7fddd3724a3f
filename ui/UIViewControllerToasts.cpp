// Toast groups of the view controller: pop-up stacks above the main stack that end when
// their lifecycle view's state machine finishes.
#include <algorithm>

#include "platform/statemachine/StateMachine.h"
#include "ui/UIViewController.h"
#include "ui/ViewIds.h"

namespace Project {

// When checkController returns another controller, the whole call moves there, and when it returns
// null the toast is dropped. Otherwise the stack changes only in the callback, once the list has
// been filled.
void UIViewController::ToastView(const ViewIdList& viewIds, int32_t lifecycleTarget, bool closeOnOpend) {
    UIViewController* controller = checkController();
    if (controller != this) {
        if (controller) controller->ToastView(viewIds, lifecycleTarget, closeOnOpend);
        return;
    }
    auto list = std::make_shared<ViewList>();
    // The callback goes through this ref instead of a captured raw pointer, so it can stop if the
    // controller is gone by the time the views are found.
    engine::Ref<UIViewController> self(this);
    findUIViews(viewIds, list, [self, list, lifecycleTarget, closeOnOpend] {
        UIViewController* controller = self.get();
        if (!controller) return;
        // A position outside the found views (negative included) names no lifecycle view.
        if (lifecycleTarget < 0 || static_cast<std::size_t>(lifecycleTarget) >= list->size()) return;
        UIView* lifecycle = (*list)[static_cast<std::size_t>(lifecycleTarget)];
        auto& toasts = controller->toastStack_;
        auto same = std::find_if(toasts.begin(), toasts.end(), [lifecycle](const ToastData& t) { return t.lifecycleTarget.get() == lifecycle; });
        // The lifecycle view identifies a group, so toasting it again replaces the old group. This
        // runs before the push so that only the old group is removed. With closeOnOpend false the
        // lifecycle view is not disabled in between.
        if (same != toasts.end()) controller->removeToastStack(static_cast<std::size_t>(same - toasts.begin()), lifecycle, closeOnOpend);
        ToastData group;
        group.lifecycleTarget = lifecycle;
        for (UIView* view : *list) group.views.emplace_back(view);
        toasts.push_back(std::move(group));
        for (UIView* view : *list) controller->enableView(*view, true);
        controller->resortViews();
    }, {});
}

// Results are appended after whatever the caller's vector holds, one list per group in stack
// order. A view whose ref has become null keeps its slot as a null pointer.
void UIViewController::GetAllToastUIViews(std::vector<ViewList>* results) const {
    if (!results) return;
    for (const auto& group : toastStack_) {
        ViewList views;
        for (const auto& view : group.views) views.push_back(view.get());
        results->push_back(std::move(views));
    }
}

// Requires an index below the size of toastStack_, since nothing here checks it.
void UIViewController::removeToastStack(std::size_t index, const UIView* lifecycleView, bool closeOnOpend) {
    // The group leaves toastStack_ before the loop asks checkUIViewIsInStack, so the answer is
    // taken without it. A view still in a stack stays enabled.
    ToastData group = std::move(toastStack_[index]);
    toastStack_.erase(toastStack_.begin() + static_cast<std::ptrdiff_t>(index));
    for (const auto& ref : group.views) {
        UIView* view = ref.get();
        if (!view || checkUIViewIsInStack(*view)) continue;
        if (view != lifecycleView || closeOnOpend) enableView(*view, false);
    }
}

void UIViewController::runToastPass() {
    bool ended = false;
    // The index advances only past groups that stay. If group 1 of 0, 1, 2 ends, the old group 2
    // slides to index 1 and is tested next.
    for (std::size_t i = 0; i < toastStack_.size();) {
        UIView* lifecycle = toastStack_[i].lifecycleTarget.get();
        fsm::StateMachine* machine = lifecycle ? lifecycle->targetFSM() : nullptr;
        // A lifecycle view that is gone ends its group as a finished one does.
        if (lifecycle && (!machine || !machine->finished())) {
            ++i;
            continue;
        }
        // Null with true exempts no view, so the lifecycle view is disabled with the rest unless a
        // stack still holds it.
        removeToastStack(i, nullptr, true);
        ended = true;
        if (lifecycle && lifecycle->autoReleaseOnPopOrFinish && !checkUIViewIsInStack(*lifecycle)) {
            // The registry entry goes first because its key is read from the view about to be
            // destroyed.
            allViews_.erase(ViewIds::Key(lifecycle->assetId));
            engine::Object::Destroy(lifecycle->gameObject());
        }
    }
    // Sorting once after the loop covers all the groups that ended in this pass.
    if (ended) resortViews();
}

}  // namespace Project
