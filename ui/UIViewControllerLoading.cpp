// The view controller's loading, references, opening and closing, releases and ordering,
// and the child templates of views.
#include <algorithm>
#include <exception>

#include "foundation/assets/AssetManager.h"
#include "platform/core/Debug.h"
#include "platform/core/EndOfFrame.h"
#include "platform/core/Errors.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/render/SortingGroup.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "ui/UIViewController.h"
#include "ui/ViewIds.h"

namespace Project {
namespace {

// Anchors (0, 0) to (1, 1), no edge offsets, anchored at the origin.
void FillParent(ui::RectTransform& rect) {
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetOffsetMin({0.0f, 0.0f});
    rect.SetOffsetMax({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    // The anchored position only covers x and y, so depth is cleared through the local position,
    // reading it back first to keep the x and y that the anchoring produced.
    engine::Transform* t = rect.transform();
    glm::vec3 position = t->localPosition();
    position.z = 0.0f;
    t->SetLocalPosition(position);
}

// A null exception pointer has no message to extract, so it is given a fixed text and never
// reaches ExceptionMessage.
std::string ErrorText(const std::exception_ptr& error) { return error ? engine::ExceptionMessage(error) : std::string("unknown error"); }

}  // namespace

engine::GameObject* UIViewController::stagingHolder() {
    // Copies are made under this inactive object, so none of them wakes before it is placed.
    if (!staging_) {
        // Made on first use and kept for later copies; it sits under the controller's own
        // transform, away from the parents that checkCurrentViewOnce scans for views.
        engine::GameObject* holder = engine::GameObject::Create("UIViewController (Staging)", transform());
        holder->SetActive(false);
        staging_ = holder;
    }
    return staging_.get();
}

UIView* UIViewController::FindRegisteredView(std::string_view viewId) const {
    // Two cases end in null: no entry under the key, and an entry whose view has since been
    // destroyed, because the stored Ref then yields null.
    const engine::Ref<UIView>* view = allViews_.get(ViewIds::Key(viewId));
    return view ? view->get() : nullptr;
}

// Views are gathered in a private list and merged into the caller's only when all ids are found,
// so a failure leaves the caller's list untouched and onComplete uncalled. A non-null list must
// stay alive until onComplete runs, which may be after this call returns. Views already in the
// list are not added twice.
void UIViewController::FindUIViews(const ViewIdList& viewIds, ViewList* list, Callback onComplete) {
    auto found = std::make_shared<ViewList>();
    findUIViews(viewIds, found, [found, list, onComplete = std::move(onComplete)] {
        if (list)
            for (UIView* view : *found)
                if (std::find(list->begin(), list->end(), view) == list->end()) list->push_back(view);
        if (onComplete) onComplete();
    }, {});
}

void UIViewController::findUIViews(const ViewIdList& viewIds, std::shared_ptr<ViewList> list, Callback onComplete,
                                   Failure onFailed) {
    // Views already placed in the scene and the preloaded ones must be registered before the first
    // lookup; otherwise ensure would load a second copy of them.
    if (!checkCurrentViewFlag_) checkCurrentViewOnce();
    if (viewIds.empty()) {
        if (onComplete) onComplete();
        return;
    }
    // The ids are copied into shared storage because the loads may finish after the caller's
    // vector is gone.
    findFrom(std::make_shared<ViewIdList>(viewIds), 0, std::move(list), std::move(onComplete), std::move(onFailed));
}

// Walks the ids one at a time: the next id starts only after the previous view is registered and
// its references are resolved. With two ids, index 0 ensures the first, index 1 the second, and
// index 2 equals the size and calls onComplete. A failure stops the walk, but views found before
// it stay registered.
void UIViewController::findFrom(std::shared_ptr<ViewIdList> ids, std::size_t index, std::shared_ptr<ViewList> list,
                                Callback onComplete, Failure onFailed) {
    if (index >= ids->size()) {
        if (onComplete) onComplete();
        return;
    }
    const std::string key = ViewIds::Key((*ids)[index]);
    engine::Ref<UIViewController> self(this);
    ensure(key, [self, ids, index, list, key, onComplete, onFailed] {
        UIViewController* controller = self.get();
        if (!controller) return;
        // A null list means the caller only needs the views to exist, as resolveReferences does;
        // the check for a differing id is then skipped here and made by that caller.
        if (list) {
            UIView* view = controller->FindRegisteredView(key);
            if (!view) {
                // The template's assetId differs from the id it was requested by.
                engine::Debug::LogWarning("[UIViewController] the view loaded for " + key + " is registered under another id");
                if (onFailed) onFailed();
                return;
            }
            // An id given twice, or in two spellings of the same key, contributes one pointer.
            if (std::find(list->begin(), list->end(), view) == list->end()) list->push_back(view);
        }
        controller->findFrom(ids, index + 1, list, onComplete, onFailed);
    }, onFailed);
}

void UIViewController::EnsureUIViewExist(const std::string& viewId, Callback onComplete) { ensure(viewId, std::move(onComplete), {}); }

// Both paths end in resolveReferences: a registered view goes there directly, while any other is
// loaded, copied and registered first. Completion may therefore come before this call returns, and
// callers must not rely on it being deferred.
void UIViewController::ensure(const std::string& viewId, Callback onComplete, Failure onFailed) {
    const std::string key = ViewIds::Key(viewId);
    if (UIView* view = FindRegisteredView(key)) {
        resolveReferences(*view, std::move(onComplete), std::move(onFailed));
        return;
    }
    engine::Ref<UIViewController> self(this);
    const std::string address = ViewIds::Address(key);
    (void)AssetManager::Instance()->LoadAssetAsync<engine::ObjectTemplate>(
        address, {},
        [self, key, onComplete, onFailed](std::shared_ptr<engine::ObjectTemplate> asset) {
            // The controller can be destroyed while the load is running; in that case neither
            // callback is called.
            UIViewController* controller = self.get();
            if (!controller) return;
            // A null result covers both a null asset and a copy without a UIView on its root;
            // instantiateView has already destroyed such a copy.
            UIView* view = asset ? controller->instantiateView(nullptr, asset.get(), false) : nullptr;
            if (!view) {
                engine::Debug::LogWarning("[UIViewController] the template of " + key + " carries no UIView");
                if (onFailed) onFailed();
                return;
            }
            controller->resolveReferences(*view, onComplete, onFailed);
        },
        [self, address, onFailed](const std::exception_ptr& error) {
            engine::Debug::LogWarning("[UIViewController] failed to load the view " + address + ": " + ErrorText(error));
            if (self && onFailed) onFailed();
        });
}

void UIViewController::checkCurrentViewOnce() {
    checkCurrentViewFlag_ = true;
    // Looks at direct children only, and at the component on the child itself; a UIView nested
    // deeper is not registered. Registration also switches each view off through enableView.
    auto registerChildren = [this](engine::Transform* parent) {
        if (!parent) return;
        for (int i = 0; i < parent->childCount(); ++i)
            if (UIView* view = parent->GetChild(i)->gameObject()->GetComponent<UIView>()) registerView(view);
    };
    registerChildren(uGUIParent ? uGUIParent->transform() : nullptr);
    registerChildren(worldParent.get());
    // Runs after the scene's children are registered, so a view already placed under one of the
    // parents wins over a preload entry with the same id and no copy is made.
    if (UIViewPreloadList* preload = preloadList_.get())
        for (const auto& view : preload->preloadViews)
            if (view && !allViews_.contains(ViewIds::Key(view->assetId))) instantiateView(view->gameObject(), nullptr, true);
}

// Takes the prefab when there is one and otherwise dereferences source, so the caller must supply
// at least one of them. The copy is registered but left inactive; opening it is up to the caller.
UIView* UIViewController::instantiateView(const engine::GameObject* prefab, const engine::ObjectTemplate* source, bool isPreLoad) {
    engine::GameObject* holder = stagingHolder();
    engine::GameObject* copy = prefab ? engine::Object::Instantiate(*prefab, holder->transform()) : source->Instantiate(holder->transform());
    // The copy must be inactive in its own right before it leaves the staging object, or moving it
    // under an active parent would wake it.
    copy->SetActive(false);
    copy->SetName(copy->name() + (isPreLoad ? "_(Preload)" : "_(Async)"));
    engine::Transform* t = copy->transform();
    // The presence of a RectTransform decides where the view lives: with one it stretches over the
    // UI parent, without one it goes to the origin of the world parent.
    if (auto* rect = copy->GetComponent<ui::RectTransform>()) {
        t->SetParent(uGUIParent ? uGUIParent->transform() : nullptr, false);
        FillParent(*rect);
    } else {
        t->SetParent(worldParent.get(), false);
        t->SetLocalPosition({0.0f, 0.0f, 0.0f});
        t->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    }
    t->SetLocalScale({1.0f, 1.0f, 1.0f});
    UIView* view = copy->GetComponent<UIView>();
    if (!view) {
        engine::Object::Destroy(copy);
        return nullptr;
    }
    registerView(view);
    return view;
}

void UIViewController::registerView(UIView* view) {
    // The key comes from the view's own assetId, not from the id it was requested by, which is why
    // findFrom looks the view up again after a load.
    if (!view || view->assetId.empty()) return;
    allViews_.set(ViewIds::Key(view->assetId), engine::Ref<UIView>(view));
    enableView(*view, false);
}

void UIViewController::resolveReferences(UIView& view, Callback onComplete, Failure onFailed) {
    // Children are started on every call, even when the references are already loaded, so a child
    // released earlier is loaded again. Their arrival is not awaited: onComplete can run while
    // they are still loading.
    ensureUIViewChildExistAsync(view);
    if (view.IsReferenceLoaded()) {
        if (onComplete) onComplete();
        return;
    }
    // Set before the targets are loaded, which ends cycles: if A names B and B names A, resolving
    // B ensures A, finds this flag set and completes at once instead of recursing.
    view.SetIsReferenceLoaded(true);
    // The ids the variables name, each with the variables that receive it.
    auto references = std::make_shared<engine::OrderedMap<std::string, std::vector<fsm::Variable*>>>();
    if (fsm::StateMachine* machine = view.targetFSM()) {
        // Each game object variable is handled by name: the two cameras are assigned directly,
        // names with the UI_ prefix become view ids, and the rest give an empty id and stay as
        // they are. A camera name whose reference is unset also ends there, since neither starts
        // with UI_.
        for (fsm::Variable* variable : machine->variables().OfKind(fsm::VariableKind::GameObject)) {
            const std::string& name = variable->name();
            if (name == "WorldCamera" && WorldCamera) {
                variable->SetGameObject(WorldCamera->gameObject());
            } else if (name == "UICamera" && UICamera) {
                variable->SetGameObject(UICamera->gameObject());
            } else {
                const std::string id = convertToAssetId(view, name);
                // Variables that give the same id are grouped, so the view is ensured once and
                // then assigned to each of them.
                if (!id.empty()) (*references)[id].push_back(variable);
            }
        }
    }
    if (references->empty()) {
        if (onComplete) onComplete();
        return;
    }
    auto ids = std::make_shared<ViewIdList>();
    for (const auto& [id, variables] : *references) ids->push_back(id);
    engine::Ref<UIViewController> self(this);
    engine::Ref<UIView> referencing(&view);
    findFrom(ids, 0, nullptr, [self, referencing, references, onComplete] {
        UIViewController* controller = self.get();
        UIView* from = referencing.get();
        // The variables are raw pointers into the referencing view's state machine, so they may be
        // touched only while that view is alive.
        if (!controller || !from) return;
        for (const auto& [id, variables] : *references) {
            UIView* target = controller->FindRegisteredView(id);
            if (!target) continue;
            for (fsm::Variable* variable : variables) variable->SetGameObject(target->gameObject());
            // The link is stored on both sides: the target's set keeps isReleasable from letting
            // it go, and the referencing view's set lets releaseView undo the link.
            target->referencedByOtherViewIds.insert(ViewIds::Key(from->assetId));
            from->referenceViewIds.insert(ViewIds::Key(target->assetId));
        }
        if (onComplete) onComplete();
    }, onFailed);
}

// Turns a variable name into the id of a view in the same folder. For a view "UI/Shop/Main.prefab"
// and a variable "UI_Detail", the folder is "ui/shop/" and the result "ui/shop/detail.prefab". A
// view id without a slash gives just "detail.prefab"; a name without the prefix gives an empty
// string.
std::string UIViewController::convertToAssetId(const UIView& view, const std::string& fsmVariableName) const {
    if (fsmVariableName.rfind("UI_", 0) != 0) return {};
    const std::string name = ViewIds::ReplaceAll(fsmVariableName, "UI_", "");
    const std::string own = ViewIds::Key(view.assetId);
    const auto slash = own.rfind('/');
    return (slash == std::string::npos ? std::string() : own.substr(0, slash + 1)) + ViewIds::Key(name) + ".prefab";
}

// Opening takes effect at once, closing in two steps: the state machine stops now, while the game
// object stays active until the end of the frame.
void UIViewController::enableView(UIView& view, bool enabled) {
    if (fsm::StateMachine* machine = view.targetFSM()) machine->SetEnabled(enabled);
    engine::Ref<UIView> ref(&view);
    if (enabled) {
        view.gameObject()->SetActive(true);
        // A view closed and reopened within one frame must leave the pending list, or lateDisable
        // would deactivate it while it is open.
        std::erase(lateDisableTemp_, ref);
        return;
    }
    lateDisableTemp_.push_back(ref);
    view.offset = {0.0f, 0.0f};
    // One posted call serves all views closed before it runs; the flag prevents a second post.
    if (!lateDisablePosted_) {
        lateDisablePosted_ = true;
        engine::Ref<UIViewController> self(this);
        engine::EndOfFrame::Post([self] {
            if (UIViewController* controller = self.get()) controller->lateDisable();
        });
    }
}

void UIViewController::lateDisable() {
    // The flag is cleared and the list moved out before any view is deactivated, so a view closed
    // as a result of that goes into a fresh list with its own post.
    lateDisablePosted_ = false;
    const auto views = std::move(lateDisableTemp_);
    lateDisableTemp_.clear();
    for (const auto& ref : views)
        if (UIView* view = ref.get(); view && view->gameObject()) view->gameObject()->SetActive(false);
}

bool UIViewController::isInMainStack(const UIView& view) const {
    for (const auto& entry : viewStack_)
        for (const auto& v : entry.views)
            if (v.get() == &view) return true;
    return false;
}

bool UIViewController::isInToastStack(const UIView& view) const {
    for (const auto& group : toastStack_)
        for (const auto& v : group.views)
            if (v.get() == &view) return true;
    return false;
}

bool UIViewController::checkUIViewIsInStack(const UIView& view) const { return isInMainStack(view) || isInToastStack(view); }

// A view may go only if it is in neither stack, is not on the preload list and no other view
// refers to it. Two views that refer to each other are thus both kept until one is force released.
bool UIViewController::isReleasable(const UIView& view) const {
    if (checkUIViewIsInStack(view)) return false;
    if (UIViewPreloadList* preload = preloadList_.get())
        for (const auto& p : preload->preloadViews)
            if (p && p->assetId == view.assetId) return false;
    return view.referencedByOtherViewIds.empty();
}

void UIViewController::TryReleaseUIView(const std::string& viewId) {
    if (UIView* view = FindRegisteredView(viewId); view && isReleasable(*view)) releaseView(*view);
}

// Skips the isReleasable checks and leaves the stacks alone; a released view that was still in one
// becomes a null reference there, which the ordering code steps over.
void UIViewController::ForceReleaseUIView(const std::string& viewId) {
    if (UIView* view = FindRegisteredView(viewId)) releaseView(*view);
}

void UIViewController::ReleaseAllUnusedUIView(const std::optional<ViewIdList>& exceptedViewIds) {
    // Collected first and released afterwards, because releaseView erases from the map being
    // walked. The choice is made before anything is released: if unused A refers to unused B, this
    // call releases A, and B becomes releasable only for the next call.
    std::vector<engine::Ref<UIView>> collected;
    for (const auto& [key, ref] : allViews_) {
        UIView* view = ref.get();
        if (!view || !isReleasable(*view)) continue;
        bool excepted = false;
        if (exceptedViewIds)
            for (const auto& id : *exceptedViewIds) excepted = excepted || ViewIds::Key(id) == key;
        if (!excepted) collected.push_back(ref);
    }
    for (const auto& ref : collected)
        if (UIView* view = ref.get()) releaseView(*view);
}

void UIViewController::releaseView(UIView& view) {
    const std::string key = ViewIds::Key(view.assetId);
    // Withdraws this view from the targets it refers to, so they can become releasable; a target
    // that is already gone is skipped.
    for (const auto& id : view.referenceViewIds)
        if (UIView* target = FindRegisteredView(id)) target->referencedByOtherViewIds.erase(key);
    view.referenceViewIds.clear();
    // Must come before the erase below, since it finds the view through the registry. Children
    // with a release timer are only queued here; once the view is gone, runTimedRelease lets their
    // templates go.
    TryReleaseUIViewChildren(view.assetId);
    allViews_.erase(key);
    std::erase(lateDisableTemp_, engine::Ref<UIView>(&view));
    engine::Object::Destroy(view.gameObject());
    AssetManager::Instance()->Release(ViewIds::Address(key));
    // The counter is raised before the test, so releases one to four pass and the fifth resets it
    // and adds one to the total.
    if (++gcCollectCounter_ > 4) {
        gcCollectCounter_ = 0;
        ++gcCollectTotal_;  // the runtime's full collection has nothing to do here
    }
}

// Walks the main stack from the bottom up. An entry's hide ids are matched before its own views
// are added, so they reach only views of lower entries: with A below and B hiding A, A gets the
// hide offset and B gets zero. Hidden views stay active and are merely moved aside.
void UIViewController::resortViews() {
    std::vector<UIView*> list;
    std::vector<UIView*> hide;
    for (const auto& entry : viewStack_) {
        if (entry.hideViewIds)
            for (const auto& id : *entry.hideViewIds) {
                const std::string key = ViewIds::Key(id);
                auto found = std::find_if(list.begin(), list.end(), [&](UIView* v) { return ViewIds::Key(v->assetId) == key; });
                if (found != list.end() && std::find(hide.begin(), hide.end(), *found) == hide.end()) hide.push_back(*found);
            }
        for (const auto& view : entry.views)
            if (view) list.push_back(view.get());
        auto shown = std::find_if(hide.begin(), hide.end(), [&](UIView* v) {
            return std::any_of(entry.views.begin(), entry.views.end(), [v](const engine::Ref<UIView>& e) { return e.get() == v; });
        });
        if (shown != hide.end()) hide.erase(shown);
    }
    auto byLayer = [](const UIView* a, const UIView* b) { return a->layerOrder < b->layerOrder; };
    // The sort is stable, so views of equal layerOrder keep their stack order: A, B, C with layers
    // 0, 10, 0 become A, C, B. Making each the last sibling in turn leaves the siblings in that
    // order.
    std::stable_sort(list.begin(), list.end(), byLayer);
    for (UIView* view : list) {
        const bool hidden = std::find(hide.begin(), hide.end(), view) != hide.end();
        view->offsetForHide = hidden ? glm::vec2(UIView::kHideOffset, UIView::kHideOffset) : glm::vec2(0.0f, 0.0f);
        view->ApplyAllOffset();
        view->transformCached()->SetAsLastSibling();
    }
    // Toasts are placed after the whole main stack, so they become later siblings whatever their
    // layerOrder, and hide ids do not apply to them.
    list.clear();
    for (const auto& group : toastStack_)
        for (const auto& view : group.views)
            if (view) list.push_back(view.get());
    std::stable_sort(list.begin(), list.end(), byLayer);
    for (UIView* view : list) {
        view->offsetForHide = {0.0f, 0.0f};
        view->ApplyAllOffset();
        view->transformCached()->SetAsLastSibling();
    }
    RefreshAllCanvasOrder();
}

void UIViewController::RefreshAllCanvasOrder() {
    // Sorting orders follow stack position, main stack first and toasts after it, not the
    // layerOrder used for siblings. Null entries are kept in the sequence and, like views without
    // a RectTransform, use up an index, so the numbers can have gaps.
    std::vector<UIView*> sequence;
    for (const auto& entry : viewStack_)
        for (const auto& view : entry.views) sequence.push_back(view.get());
    for (const auto& group : toastStack_)
        for (const auto& view : group.views) sequence.push_back(view.get());
    for (std::size_t index = 0; index < sequence.size(); ++index) {
        UIView* view = sequence[index];
        if (!view || !view->GetComponent<ui::RectTransform>()) continue;
        engine::GameObject* root = view->gameObject();
        auto* canvas = root->GetComponent<ui::Canvas>();
        if (!canvas) canvas = root->AddComponent<ui::Canvas>();
        if (!root->GetComponent<ui::GraphicRaycaster>()) root->AddComponent<ui::GraphicRaycaster>();
        // Each position owns a block of 100 orders. At index 2 the base is 200, and a nested
        // canvas with order 5 becomes 205; running again takes 205 % 100 = 5 and gives 205 once
        // more. Nested orders from 0 to 99 keep their relative order, while 130 would count as 30.
        const auto base = static_cast<int32_t>(index) * 100;
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(base);
        for (ui::Canvas* nested : root->GetComponentsInChildren<ui::Canvas>(true)) {
            nested->SetOverrideSorting(true);
            nested->SetSortingOrder(base + nested->sortingOrder() % 100);
        }
        for (render::SortingGroup* group : root->GetComponentsInChildren<render::SortingGroup>(true))
            group->SetSortingOrder(base + group->sortingOrder() % 100);
    }
}

// Children.

void UIViewController::ensureUIViewChildExistAsync(UIView& view) {
    std::vector<std::size_t> loading;
    for (std::size_t i = 0; i < view.uiViewChildren.size(); ++i) {
        UIViewChild& child = view.uiViewChildren[i];
        // The view is in use again, so a pending timed release of a child that still has its
        // instance is cancelled.
        if (!child.assetId.empty() && child.UIObject() && autoReleaseList_.contains(child.assetId))
            autoReleaseList_.erase(child.assetId);
        if (child.assetId.empty() || child.UIObject() || child.IsLoading()) {
            child.CountPresent();
        } else {
            // Marked before any request is sent, so another ensure of the same view counts this
            // child as present instead of loading it twice.
            child.SetLoading();
            loading.push_back(i);
        }
    }
    if (loading.empty()) return;
    // The batch size is set before the first request, so a load that completes immediately is
    // already counted.
    UIViewChild::StartLoading(static_cast<int>(loading.size()));
    if (resourceLoading) resourceLoading->SetActive(true);
    engine::Ref<UIViewController> self(this);
    engine::Ref<UIView> owner(&view);
    // Callbacks carry the owner and an index rather than a pointer to the child, and test both on
    // arrival, since the view can be released or its child list changed meanwhile.
    for (std::size_t index : loading) {
        const std::string address = ViewIds::Key(view.uiViewChildren[index].assetId);
        (void)AssetManager::Instance()->LoadAssetAsync<engine::ObjectTemplate>(
            address, {},
            [self, owner, index](std::shared_ptr<engine::ObjectTemplate> asset) {
                if (UIViewController* controller = self.get()) controller->onChildArrived(owner, index, asset);
            },
            [self, owner, index, address](const std::exception_ptr& error) {
                engine::Debug::LogWarning("[UIViewController] failed to load the view child " + address + ": " + ErrorText(error));
                // A failed child counts as arrived, so its batch can end and hide resourceLoading;
                // the next ensure of its view tries again.
                UIViewController* controller = self.get();
                UIView* view = owner.get();
                if (!controller || !view || index >= view->uiViewChildren.size()) return;
                view->uiViewChildren[index].CompleteLoading([controller] {
                    if (controller->resourceLoading) controller->resourceLoading->SetActive(false);
                });
            });
    }
}

void UIViewController::onChildArrived(engine::Ref<UIView> owner, std::size_t index, const std::shared_ptr<engine::ObjectTemplate>& asset) {
    UIView* view = owner.get();
    if (!view || index >= view->uiViewChildren.size() || !asset) return;
    UIViewChild& child = view->uiViewChildren[index];
    // A child without a parent of its own is placed directly under the view.
    engine::Transform* parent = child.parent ? child.parent.get() : view->transformCached();
    engine::GameObject* instance = asset->Instantiate(stagingHolder()->transform());
    instance->SetActive(false);
    instance->transform()->SetParent(parent, false);
    child.SetSceneObject(instance);
    if (auto* machine = instance->GetComponent<fsm::StateMachine>()) {
        // The owner is handed to the child's state machine before that is enabled and before the
        // instance is activated, so its first state can already read UIParent.
        for (fsm::Variable* variable : machine->variables().OfKind(fsm::VariableKind::GameObject))
            if (variable->name() == "UIParent") variable->SetGameObject(view->gameObject());
        machine->SetEnabled(true);
    }
    if (auto* rect = instance->GetComponent<ui::RectTransform>()) FillParent(*rect);
    instance->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    instance->SetActive(child.activeOnLoaded);
    child.CompleteLoading([this] {
        if (resourceLoading) resourceLoading->SetActive(false);
    });
    // The new instance may bring canvases and sorting groups with small local orders; renumbering
    // moves them into the owner's block, such as 5 to 105 for a view at index 1.
    RefreshAllCanvasOrder();
}

void UIViewController::TryReleaseUIViewChildren(const std::string& viewId) {
    UIView* view = FindRegisteredView(viewId);
    if (!view) return;
    for (std::size_t i = 0; i < view->uiViewChildren.size(); ++i) {
        UIViewChild& child = view->uiViewChildren[i];
        // Children not marked for automatic release, and those still loading, are left alone.
        if (!child.autoRelease || child.IsLoading()) continue;
        // A time of zero or less disposes of the child now; a positive one starts a timer at 0
        // that runTimedRelease counts up and ensureUIViewChildExistAsync can cancel.
        if (child.releaseOnTimer <= 0.0f)
            child.Dispose();
        else
            autoReleaseList_.set(child.assetId, AutoReleaseData{engine::Ref<UIView>(view), i, 0.0f});
    }
}

void UIViewController::runTimedRelease(float deltaTime) {
    for (auto& [key, data] : autoReleaseList_) {
        data.timer += deltaTime;
        UIViewChild* child = data.view();
        if (!child) {
            // Its view is gone (released): the instance went with it; the template is let go.
            autoReleaseRemoveList_.push_back(key);
            // Uses the same form of address as the child's load, the plain key, unlike views,
            // which go through ViewIds::Address.
            AssetManager::Instance()->Release(ViewIds::Key(key));
            continue;
        }
        // With a releaseOnTimer of 2 and steps of 0.5 the child goes on the fourth pass. One that
        // is loading again by then is kept and only its timer is dropped.
        if (data.timer >= child->releaseOnTimer) {
            autoReleaseRemoveList_.push_back(key);
            if (!child->IsLoading()) child->Dispose();
        }
    }
    // Finished entries are erased only after the loop, so the map is not changed while it is being
    // walked.
    for (const auto& key : autoReleaseRemoveList_) autoReleaseList_.erase(key);
    autoReleaseRemoveList_.clear();
}

}  // namespace Project
