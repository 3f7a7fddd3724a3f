#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace fsm {
class StateMachine;
}

namespace Project {

// One lazily loaded part of a view: a template placed under the view (or `parent`) after the
// view is ensured, and released on a timer after the view closes.
struct UIViewChild {
    engine::Ref<engine::Transform> parent;
    // Loaded and released lower-cased as written; empty: no template.
    std::string assetId;
    bool autoRelease = false;
    // Seconds; 0 becomes 1 when the instance arrives, below 0 releases when the view closes.
    float releaseOnTimer = 1.0f;
    bool activeOnLoaded = true;

    [[nodiscard]] engine::GameObject* UIObject() const { return _uiObject.get(); }
    [[nodiscard]] bool IsLoading() const noexcept { return _isLoading; }

    // Progress of the latest batch of child loads, shared by every child in the process.
    static void StartLoading(int totalLoadingCount);
    [[nodiscard]] static int CurrentLoadingCount() noexcept { return currentLoadingCount(); }
    [[nodiscard]] static int TotalLoadingCount() noexcept { return totalLoadingCount(); }

    void SetSceneObject(engine::GameObject* instance);
    void SetLoading() noexcept { _isLoading = true; }
    // Counts one arrival; calls onComplete once the batch is complete; clears the mark.
    template <class Callback>
    void CompleteLoading(Callback&& onComplete) {
        ++currentLoadingCount();
        if (currentLoadingCount() >= totalLoadingCount()) onComplete();
        _isLoading = false;
    }
    void CompleteLoading() { CompleteLoading([] {}); }
    // Destroys the instance and releases the template's address.
    void Dispose();
    // Counts a child that needs no load and clears its mark.
    void CountPresent() noexcept {
        ++currentLoadingCount();
        _isLoading = false;
    }

    static void Reflect(engine::TypeBuilder<UIViewChild>& type);

    engine::Ref<engine::GameObject> _uiObject;
    bool _isLoading = false;

private:
    static int& currentLoadingCount() noexcept;
    static int& totalLoadingCount() noexcept;
};

// The component on the root of every view template: its id, order, children and the state
// of its hiding and references, kept by UIViewController.
class UIView : public engine::Behaviour {
public:
    static constexpr float kHideOffset = 20000.0f;

    std::string assetId;
    int32_t layerOrder = 0;
    bool autoReleaseOnPopOrFinish = false;
    std::string onPopToTopEvent;
    engine::Ref<anim::Animator> inOutAnimator;
    std::vector<UIViewChild> uiViewChildren;

    glm::vec2 offset{0.0f, 0.0f};
    glm::vec2 offsetForHide{0.0f, 0.0f};
    std::set<std::string> referenceViewIds;
    std::set<std::string> referencedByOtherViewIds;

    [[nodiscard]] bool IsReferenceLoaded() const noexcept { return isReferenceLoaded_; }
    void SetIsReferenceLoaded(bool loaded) noexcept { isReferenceLoaded_ = loaded; }

    void ApplyAllOffset();
    [[nodiscard]] engine::Transform* transformCached();
    [[nodiscard]] fsm::StateMachine* targetFSM();
    // The text behind the id's last "/" without ".prefab"; "" for an id without "/".
    [[nodiscard]] const std::string& UIName();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<UIView>& type);

private:
    bool isReferenceLoaded_ = false;
    engine::Ref<engine::Transform> transformCache_;
    engine::Ref<fsm::StateMachine> fsmCache_;
    std::string uiName_;
};

// Views instantiated once before the first view request and never released as unused.
class UIViewPreloadList : public engine::Behaviour {
public:
    std::vector<engine::Ref<UIView>> preloadViews;

    static void Reflect(engine::TypeBuilder<UIViewPreloadList>& type) {
        type.Name("Project.UIViewPreloadList").Field("preloadViews", &UIViewPreloadList::preloadViews);
    }
};

}  // namespace Project
