/*
 * Runs requests that change the view stack one at a time, through a queue. A request is queued,
 * taken out as a run, and for a push or replace waits for its views to be found before the stack
 * changes. Such a change opens a transition, during which closing views are parked in a temporary
 * list. Completing the transition disables the parked views and may release them; until then
 * further pushes, replaces and pops end without effect and without their callback.
 */
#include "ui/UIViewController.h"

#include <algorithm>

#include "foundation/serialize/JSON.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/statemachine/StateMachine.h"
#include "ui/ViewIds.h"

namespace Project {

// The command taken from the queue, with what it needs to be undone when a find fails.
struct UIViewController::CommandRun {
    CommandData data;
    // Copied from the controller when the run starts; a flush changes the controller's number,
    // which marks the run as abandoned.
    uint64_t generation = 0;
    std::vector<ViewStack> removedEntries;  // replace: the entries taken off, bottom first
};

// Looks the child up by index each time, as a kept pointer would dangle if the owner's vector
// moved its elements. Null when the owner is gone or the index is past the end.
UIViewChild* UIViewController::AutoReleaseData::view() const {
    UIView* view = owner.get();
    return view && childIndex < view->uiViewChildren.size() ? &view->uiViewChildren[childIndex] : nullptr;
}

void UIViewController::Reflect(engine::TypeBuilder<UIViewController>& type) {
    type.Name(std::string(kTypeFullName));
    type.Field("uGUIParent", &UIViewController::uGUIParent);
    type.Field("worldParent", &UIViewController::worldParent);
    type.Field("WorldCamera", &UIViewController::WorldCamera);
    type.Field("UICamera", &UIViewController::UICamera);
    type.Field("blocker", &UIViewController::blocker);
    type.Field("resourceLoading", &UIViewController::resourceLoading);
    type.Field("preloadList", &UIViewController::preloadList_);
}

void UIViewController::OnDestroyed() {
    // Stops the routines and empties the queue before the base class takes its own steps.
    flush();
    Singleton<UIViewController>::OnDestroyed();
}

// Answers this controller when all four references are set, otherwise another one or null. The one
// found is not tested here: callers forward the request to it, and it then runs the same check on
// itself.
UIViewController* UIViewController::checkController() {
    if (uGUIParent && worldParent && WorldCamera && UICamera) return this;
    // Deactivated first, so the search below no longer finds this one.
    engine::GameObject* own = gameObject();
    own->SetActive(false);
    engine::Object::Destroy(own);
    UIViewController* configured = engine::Object::FindObjectOfType<UIViewController>();
    if (!configured) engine::Debug::LogError("[UIViewController] no configured UIViewController in the scenes; the call is dropped");
    return configured;
}

void UIViewController::PushView(const ViewIdList& viewIds, const std::optional<ViewIdList>& hideViewIds,
                                bool completeImmediately, Callback onComplete) {
    UIViewController* controller = checkController();
    if (controller != this) {
        if (controller) controller->PushView(viewIds, hideViewIds, completeImmediately, std::move(onComplete));
        return;
    }
    // Compares with the running command or the top of the stack, not with commands still queued. A
    // dropped duplicate does not get its onComplete called.
    if (isDuplicatePush(viewIds)) {
        reportDuplicatePush(viewIds);
        return;
    }
    // The two false values are triggerOutAnimator and autoRelease, which a push does not use.
    enqueue({Command::Push, viewIds, hideViewIds, completeImmediately, false, false, std::move(onComplete)});
}

void UIViewController::ReplaceView(const ViewIdList& viewIds, const std::optional<ViewIdList>& hideViewIds,
                                   bool completeImmediately, bool autoRelease, Callback onComplete) {
    UIViewController* controller = checkController();
    if (controller != this) {
        if (controller) controller->ReplaceView(viewIds, hideViewIds, completeImmediately, autoRelease, std::move(onComplete));
        return;
    }
    enqueue({Command::Replace, viewIds, hideViewIds, completeImmediately, false, autoRelease, std::move(onComplete)});
}

void UIViewController::ReplaceAllView(const ViewIdList& viewIds, const std::optional<ViewIdList>& hideViewIds,
                                      bool completeImmediately, bool autoRelease, Callback onComplete) {
    UIViewController* controller = checkController();
    if (controller != this) {
        if (controller) controller->ReplaceAllView(viewIds, hideViewIds, completeImmediately, autoRelease, std::move(onComplete));
        return;
    }
    // Clears the queue first, so this command is the next to run; the dropped commands do not get
    // their callbacks.
    flush();
    enqueue({Command::ReplaceAll, viewIds, hideViewIds, completeImmediately, false, autoRelease, std::move(onComplete)});
}

void UIViewController::PopView(bool completeImmediately, Callback onComplete) {
    PopView(completeImmediately, false, false, std::move(onComplete));
}

void UIViewController::PopView(bool completeImmediately, bool triggerOutAnimator, bool autoRelease, Callback onComplete) {
    UIViewController* controller = checkController();
    if (controller != this) {
        if (controller) controller->PopView(completeImmediately, triggerOutAnimator, autoRelease, std::move(onComplete));
        return;
    }
    enqueue({Command::Pop, {}, std::nullopt, completeImmediately, triggerOutAnimator, autoRelease, std::move(onComplete)});
}

void UIViewController::PopAllView(bool autoRelease) {
    UIViewController* controller = checkController();
    if (controller != this) {
        if (controller) controller->PopAllView(autoRelease);
        return;
    }
    flush();
    enqueue({Command::PopAll, {}, std::nullopt, false, false, autoRelease, {}});
}

// Ends the open transition. It is queued like the rest, so after a push still waiting for its
// views it takes effect once that push is done.
void UIViewController::CompleteView(bool autoRelease) {
    UIViewController* controller = checkController();
    if (controller != this) {
        if (controller) controller->CompleteView(autoRelease);
        return;
    }
    enqueue({Command::Complete, {}, std::nullopt, false, false, autoRelease, {}});
}

void UIViewController::enqueue(CommandData command) {
    // With nothing running, the command starts inside this call, and its callback may run before
    // the caller gets control back.
    commandQueue_.push_back(std::move(command));
    tryExecuteCommand();
}

void UIViewController::flush() {
    for (const auto& routine : routineList_) engine::Routines::Stop(routine);
    routineList_.clear();
    engine::Routines::Stop(popRoutine_);
    popRoutine_ = {};
    // The command in flight is abandoned: its finds still register their views when they
    // arrive, but its steps see another generation and do nothing.
    if (commandExecutingFlag_ && blocker) blocker->SetActive(false);
    // The flag alone could not tell an old run from a new one, since the next command raises it
    // again.
    ++commandGeneration_;
    commandExecutingFlag_ = false;
    commandQueue_.clear();
}

bool UIViewController::isCurrent(const std::shared_ptr<CommandRun>& run) const {
    // The flag rules out a run that has ended, the pointer one that was followed by another, and
    // the number one that was flushed: a run started at 4 no longer matches once a flush makes it
    // 5.
    return commandExecutingFlag_ && commandExecutingData_ == run && run->generation == commandGeneration_;
}

void UIViewController::tryExecuteCommand() {
    // Commands that end at once let the loop go on to the next. One that waits leaves the flag up,
    // which stops the loop until endCommand calls this method again.
    while (!commandExecutingFlag_ && !commandQueue_.empty()) {
        commandExecutingFlag_ = true;
        auto run = std::make_shared<CommandRun>();
        run->data = std::move(commandQueue_.front());
        run->generation = commandGeneration_;
        commandQueue_.pop_front();
        commandExecutingData_ = run;
        switch (run->data.command) {
            case Command::Push: doPush(run); break;
            case Command::Replace: doReplace(run, false); break;
            case Command::ReplaceAll: doReplace(run, true); break;
            case Command::Pop:
                if (run->data.triggerOutAnimator) {
                    popRoutine_ = engine::Routines::Start(*this, doPopAnimated(run));
                    // With no routine to carry the pop on, the queue would stall, so the command
                    // is ended here. The check avoids a second end when the pop has already ended
                    // itself.
                    if (!popRoutine_ && isCurrent(run)) endCommand(run, false);
                } else {
                    doPopImmediately(run);
                }
                break;
            case Command::PopAll:
                doPopAll(run->data.autoRelease);
                // These two carry no callback and are already inside the loop, so lowering the
                // flag is enough to move on.
                commandExecutingFlag_ = false;
                break;
            case Command::Complete:
                doComplete(run->data.autoRelease);
                commandExecutingFlag_ = false;
                break;
        }
    }
}

void UIViewController::endCommand(const std::shared_ptr<CommandRun>& run, bool callOnComplete) {
    // Lowered before the callback, so a request made there is not held back by this command. It
    // still joins the end of the queue, behind those already waiting.
    commandExecutingFlag_ = false;
    if (callOnComplete && run->data.onComplete) run->data.onComplete();
    tryExecuteCommand();
}

bool UIViewController::isDuplicatePush(const ViewIdList& viewIds) const {
    ViewIdList comparand;
    // The running command counts before the stack, because its views are not on the stack yet. A
    // pop carries no ids and so falls through to the top entry.
    if (commandExecutingFlag_ && commandExecutingData_ && !commandExecutingData_->data.viewIds.empty()) {
        comparand = commandExecutingData_->data.viewIds;
    } else if (!viewStack_.empty()) {
        for (const auto& view : viewStack_.back().views)
            if (view) comparand.push_back(view->assetId);
    } else {
        return false;
    }
    // Order counts: Home with Shop is no duplicate of Shop with Home.
    if (comparand.size() != viewIds.size()) return false;
    for (std::size_t i = 0; i < viewIds.size(); ++i)
        if (ViewIds::Key(comparand[i]) != ViewIds::Key(viewIds[i])) return false;
    return true;
}

std::string UIViewController::DuplicatePushViewStackText() const {
    std::string stack;
    // Index 0 is the bottom. Shop with Item below Home gives "[0]Shop Item", an empty line, then
    // "[1]Home".
    for (std::size_t i = 0; i < viewStack_.size(); ++i) {
        if (i) stack += "\n";
        stack += "[" + std::to_string(i) + "]";
        const auto& views = viewStack_[i].views;
        for (std::size_t v = 0; v < views.size(); ++v) {
            if (views[v]) stack += views[v]->UIName();
            stack += v + 1 < views.size() ? " " : "\n";
        }
    }
    return stack;
}

void UIViewController::reportDuplicatePush(const ViewIdList& viewIds) {
    // Without a player id no event is written.
    if (sdk::BackendPlayerId::Get().empty()) return;
    std::string pushed;
    for (std::size_t i = 0; i < viewIds.size(); ++i) pushed += (i ? "\n" : "") + viewIds[i];
    playfab::WriteClientPlayerEventRequest request;
    request.EventName = std::string(kDuplicatePushEvent);
    request.Body.set("UIView", pushed);
    request.Body.set("ViewStack", DuplicatePushViewStackText());
    // A failed report is logged here, so the exception does not reach the caller of PushView.
    try {
        playfab::PlayFabClientAPI::WritePlayerEvent(request, nullptr, nullptr);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("[UIViewController] DuplicatePushUIView not sent: ") + e.what());
    }
}

void UIViewController::doPush(const std::shared_ptr<CommandRun>& run) {
    // The previous change must be completed first; this push is dropped, not postponed.
    if (waitingTransitionFlag_) {
        endCommand(run, false);
        return;
    }
    if (blocker) blocker->SetActive(true);
    auto list = std::make_shared<ViewList>();
    // Held weakly, because the controller may be destroyed while the views are being found.
    engine::Ref<UIViewController> self(this);
    findUIViews(
        run->data.viewIds, list,
        [self, run, list] {
            UIViewController* controller = self.get();
            if (!controller || !controller->isCurrent(run)) return;
            if (controller->blocker) controller->blocker->SetActive(false);
            ViewStack entry;
            for (UIView* view : *list) entry.views.emplace_back(view);
            entry.hideViewIds = run->data.hideViewIds;
            controller->viewStack_.push_back(std::move(entry));
            controller->resortViews();
            // Raised even though a push closes nothing, so a push needs completing too before the
            // next change.
            controller->waitingTransitionFlag_ = true;
            for (UIView* view : *list) controller->enableView(*view, true);
            // Called directly, because a queued completion would run behind commands already
            // waiting, and those would be dropped while the transition is open. It must also come
            // before endCommand, which may start the next command.
            if (run->data.completeImmediately) controller->doComplete(false);
            controller->endCommand(run, true);
        },
        [self, run] {
            UIViewController* controller = self.get();
            if (!controller || !controller->isCurrent(run)) return;
            if (controller->blocker) controller->blocker->SetActive(false);
            // The stack was not touched yet, so a failed find has nothing to restore.
            controller->endCommand(run, false);
        });
}

void UIViewController::restoreStack(const std::shared_ptr<CommandRun>& run) {
    // The entries were saved bottom first, so appending them in that order rebuilds the former
    // stack.
    for (auto& entry : run->removedEntries) viewStack_.push_back(std::move(entry));
    run->removedEntries.clear();
}

void UIViewController::doReplace(const std::shared_ptr<CommandRun>& run, bool all) {
    if (waitingTransitionFlag_) {
        endCommand(run, false);
        return;
    }
    // With nothing to replace this acts as a plain push, and autoRelease has no effect.
    if (viewStack_.empty()) {
        doPush(run);
        return;
    }
    auto closing = std::make_shared<std::vector<engine::Ref<UIView>>>();
    if (all) {
        // A view may stand in several entries; it is listed once so that it is not closed and
        // released twice.
        for (const auto& entry : viewStack_)
            for (const auto& view : entry.views)
                if (std::find(closing->begin(), closing->end(), view) == closing->end()) closing->push_back(view);
        run->removedEntries = std::move(viewStack_);
        viewStack_.clear();
    } else {
        *closing = viewStack_.back().views;
        // Kept in the run, so that a failed find can put the entry back.
        run->removedEntries.push_back(std::move(viewStack_.back()));
        viewStack_.pop_back();
    }
    if (blocker) blocker->SetActive(true);
    auto list = std::make_shared<ViewList>();
    engine::Ref<UIViewController> self(this);
    findUIViews(
        run->data.viewIds, list,
        [self, run, list, closing] {
            UIViewController* controller = self.get();
            if (!controller || !controller->isCurrent(run)) return;
            if (controller->blocker) controller->blocker->SetActive(false);
            // The find succeeded, so the old entries are no longer needed for a restore.
            run->removedEntries.clear();
            ViewStack entry;
            for (UIView* view : *list) entry.views.emplace_back(view);
            entry.hideViewIds = run->data.hideViewIds;
            controller->viewStack_.push_back(std::move(entry));
            controller->waitingTransitionFlag_ = true;
            for (UIView* view : *list) {
                // Moves the new views behind their siblings in order, which in UI drawing puts
                // them on top while the old ones are still shown.
                view->transformCached()->SetAsLastSibling();
                controller->enableView(*view, true);
            }
            // Tested after the new entry is on the stack, so a view in both stays open: replacing
            // Home and Shop by Shop and Item closes just Home.
            for (const auto& view : *closing)
                if (view && !controller->checkUIViewIsInStack(*view)) controller->closedTemp_.push_back(view);
            if (run->data.completeImmediately) controller->doComplete(run->data.autoRelease);
            controller->endCommand(run, true);
        },
        [self, run] {
            UIViewController* controller = self.get();
            if (!controller || !controller->isCurrent(run)) return;
            if (controller->blocker) controller->blocker->SetActive(false);
            controller->restoreStack(run);
            controller->endCommand(run, false);
        });
}

void UIViewController::doPopImmediately(const std::shared_ptr<CommandRun>& run) {
    if (waitingTransitionFlag_ || viewStack_.empty()) {
        endCommand(run, false);
        return;
    }
    doPopViewAfter(run);
}

engine::Routine UIViewController::waitForNormal(engine::Ref<anim::Animator> animator, std::shared_ptr<int> count) {
    while (true) {
        // The wait comes before the first look, because the trigger was set in this same frame and
        // the animator may still report its old state.
        co_await engine::NextFrame{};
        anim::Animator* a = animator.get();
        if (!a || a->GetCurrentAnimatorStateInfo(0).IsName("Normal")) break;
    }
    // Also reached when the animator is gone, so a destroyed view cannot keep the pop waiting.
    --*count;
}

engine::Routine UIViewController::doPopAnimated(std::shared_ptr<CommandRun> run) {
    if (waitingTransitionFlag_ || viewStack_.empty()) {
        // An animated pop during a transition has nothing to report (the hook is empty).
        endCommand(run, false);
        co_return;
    }
    routineList_.clear();
    auto count = std::make_shared<int>(0);
    std::vector<engine::Ref<anim::Animator>> animators;
    for (const auto& view : viewStack_.back().views)
        if (view && view->inOutAnimator) animators.push_back(view->inOutAnimator);
    *count = static_cast<int>(animators.size());
    for (const auto& animator : animators) {
        animator->SetTrigger("OUT");
        routineList_.push_back(engine::Routines::Start(*this, waitForNormal(animator, count)));
    }
    // Waits one frame at least, even when no view has an animator. With two animators the count
    // goes from 2 to 0 as each wait ends.
    do {
        co_await engine::NextFrame{};
    } while (*count > 0);
    routineList_.clear();
    popRoutine_ = {};
    if (!isCurrent(run)) co_return;
    // Tested again after the wait, since taking the last entry of an empty stack is undefined.
    if (viewStack_.empty()) {
        endCommand(run, false);
        co_return;
    }
    doPopViewAfter(run);
}

void UIViewController::doPopViewAfter(const std::shared_ptr<CommandRun>& run) {
    // The stack must not be empty here. The entry comes off before the test below, or each view
    // would be found in its own entry and none would be closed.
    ViewStack top = std::move(viewStack_.back());
    viewStack_.pop_back();
    for (const auto& view : top.views)
        if (view && !checkUIViewIsInStack(*view)) closedTemp_.push_back(view);
    waitingTransitionFlag_ = true;
    if (run->data.completeImmediately) doComplete(run->data.autoRelease);
    if (!viewStack_.empty()) {
        // A copy, because an event handler may change the stack while the loop is running.
        const auto views = viewStack_.back().views;
        for (const auto& view : views) {
            if (!view || view->onPopToTopEvent.empty()) continue;
            if (fsm::StateMachine* machine = view->targetFSM()) machine->SendEvent(view->onPopToTopEvent);
        }
    }
    endCommand(run, true);
}

void UIViewController::doPopAll(bool autoRelease) {
    if (waitingTransitionFlag_) return;
    while (!viewStack_.empty()) {
        ViewStack top = std::move(viewStack_.back());
        viewStack_.pop_back();
        for (const auto& view : top.views)
            if (view && !checkUIViewIsInStack(*view)) closedTemp_.push_back(view);
        // Raised for each entry, because doComplete returns at once without it and lowers it at
        // its end. A view shared by two entries is closed with the lower one.
        waitingTransitionFlag_ = true;
        doComplete(autoRelease);
    }
}

void UIViewController::doComplete(bool autoRelease) {
    if (!waitingTransitionFlag_) return;
    // Moved out first, so that closings added during the loop go to the member list and do not
    // disturb the iteration. An empty list is normal after a push and still ends the transition.
    const auto closed = std::move(closedTemp_);
    closedTemp_.clear();
    for (const auto& ref : closed) {
        UIView* view = ref.get();
        if (!view) continue;
        // Copied, because the releases below may destroy the view that owns the text.
        const std::string id = view->assetId;
        enableView(*view, false);
        TryReleaseUIViewChildren(id);
        // Otherwise the view is just disabled and stays loaded.
        if (autoRelease || view->autoReleaseOnPopOrFinish) TryReleaseUIView(id);
    }
    waitingTransitionFlag_ = false;
    resortViews();
}

UIViewController::ViewList UIViewController::GetMainTopUIViews() const {
    if (viewStack_.empty()) return {};
    return GetMainUIViews(GetMainStackCount() - 1);
}

UIViewController::ViewList UIViewController::GetMainUIViews(int32_t index) const {
    ViewList out;
    if (index < 0 || index >= GetMainStackCount()) return out;
    // A view that is gone appears as null, so positions match the entry and callers must test each
    // pointer.
    for (const auto& view : viewStack_[static_cast<std::size_t>(index)].views) out.push_back(view.get());
    return out;
}

void UIViewController::GetAllMainUIViews(std::vector<ViewList>* results) const {
    if (!results) return;
    // Appends from the bottom of the stack upwards; whatever the caller's list already held stays.
    for (int32_t i = 0; i < GetMainStackCount(); ++i) results->push_back(GetMainUIViews(i));
}

std::string UIViewController::GetStackStatus() const {
    engine::Value stack = engine::Value::NewList();
    for (const auto& entry : viewStack_) {
        engine::Value names = engine::Value::NewList();
        // Uses the object's name, or an empty text for a view that is gone: Home below Shop gives
        // [["Home"],["Shop"]].
        for (const auto& view : entry.views) names.AsList()->push_back(engine::Value(view ? view->gameObject()->name() : std::string()));
        stack.AsList()->push_back(names);
    }
    return Morvant::Utility::JSON::JsonEncode(stack, false).value_or("[]");
}

// Both passes run on every update, whether or not a command is waiting for its views.
void UIViewController::Update() {
    runToastPass();
    runTimedRelease(engine::Time::deltaTime());
}

}  // namespace Project
