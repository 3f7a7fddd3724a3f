/*
 * Keeps the loading progress and clean-up of a view's children, and gives the view itself cached
 * lookups, its position and its in and out triggers. The progress counters are shared by the whole
 * process, while the lookups are stored per view and filled on first use.
 */
#include "ui/UIView.h"

#include "foundation/assets/AssetManager.h"
#include "ui/ViewIds.h"
#include "platform/core/Transform.h"
#include "platform/statemachine/StateMachine.h"

namespace Project {

// Returned by reference, so callers change the one shared counter directly.
int& UIViewChild::currentLoadingCount() noexcept {
    static int count = 0;
    return count;
}

int& UIViewChild::totalLoadingCount() noexcept {
    static int count = 0;
    return count;
}

void UIViewChild::StartLoading(int total) {
    currentLoadingCount() = 0;
    totalLoadingCount() = total;
}

void UIViewChild::SetSceneObject(engine::GameObject* instance) {
    _uiObject = instance;
    if (releaseOnTimer == 0.0f) releaseOnTimer = 1.0f;
}

void UIViewChild::Dispose() {
    if (engine::GameObject* instance = _uiObject.get()) engine::Object::Destroy(instance);
    _uiObject = nullptr;
    // Runs even when the instance is already gone, so the template is still released.
    AssetManager::Instance()->Release(ViewIds::Key(assetId));
}

void UIViewChild::Reflect(engine::TypeBuilder<UIViewChild>& type) {
    type.Name("Project.UIViewChild");
    type.Field("parent", &UIViewChild::parent);
    type.Field("assetId", &UIViewChild::assetId);
    type.Field("autoRelease", &UIViewChild::autoRelease);
    type.Field("releaseOnTimer", &UIViewChild::releaseOnTimer);
    type.Field("activeOnLoaded", &UIViewChild::activeOnLoaded);
}

void UIView::ApplyAllOffset() {
    // The offsets add up: (10, 5) with a hide offset of (20000, 0) gives (20010, 5). Changing
    // either has no effect until this is called again.
    transformCached()->SetLocalPosition({offset.x + offsetForHide.x, offset.y + offsetForHide.y, 0.0f});
}

engine::Transform* UIView::transformCached() {
    if (!transformCache_) transformCache_ = transform();
    return transformCache_.get();
}

fsm::StateMachine* UIView::targetFSM() {
    // A missing machine is not remembered, so each call looks again until one is found.
    if (!fsmCache_) fsmCache_ = GetComponent<fsm::StateMachine>();
    return fsmCache_.get();
}

const std::string& UIView::UIName() {
    if (!uiName_.empty()) return uiName_;
    const auto slash = assetId.rfind('/');
    if (slash == std::string::npos) return uiName_;
    std::string name = assetId.substr(slash + 1);
    // Removes each occurrence, 7 characters at a time: "ui/Shop.prefab" gives "Shop". The result
    // is kept, so a later change of the id does not show.
    for (auto at = name.find(".prefab"); at != std::string::npos; at = name.find(".prefab")) name.erase(at, 7);
    uiName_ = std::move(name);
    return uiName_;
}

void UIView::OnEnable() {
    if (anim::Animator* animator = inOutAnimator.get()) animator->SetTrigger("IN");
}

void UIView::OnDisable() {
    if (anim::Animator* animator = inOutAnimator.get()) animator->SetTrigger("OUT");
}

void UIView::Reflect(engine::TypeBuilder<UIView>& type) {
    type.Name("Project.UIView");
    type.Field("assetId", &UIView::assetId);
    type.Field("layerOrder", &UIView::layerOrder);
    type.Field("autoReleaseOnPopOrFinish", &UIView::autoReleaseOnPopOrFinish);
    type.Field("onPopToTopEvent", &UIView::onPopToTopEvent);
    type.Field("inOutAnimator", &UIView::inOutAnimator);
    type.Field("uiViewChildren", &UIView::uiViewChildren);
}

}  // namespace Project
