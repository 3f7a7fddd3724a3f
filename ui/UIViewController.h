#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIView.h"

namespace engine {
class ObjectTemplate;
}

namespace Project {

// The one controller of the UI: views by lower-cased id, the main view stack changed by a
// first-in, first-out queue of commands run one at a time, toast groups above it, child
// templates, releases and the ordering of open views. Main thread only.
//
// A command that cannot find one of its views (a template that fails to load) ends: the
// blocker hides, the stack is left as it was before the command, its onComplete is not
// called and the queue goes on. A flush (ReplaceAllView, PopAllView) abandons the command
// in flight: views that arrive for it later are registered but change nothing.
class UIViewController : public Singleton<UIViewController> {
public:
    static constexpr std::string_view kTypeFullName = "Project.UIViewController";
    static constexpr std::string_view kDuplicatePushEvent = "DuplicatePushUIView";

    using Callback = std::function<void()>;
    using ViewIdList = std::vector<std::string>;
    using ViewList = std::vector<UIView*>;

    enum class Command : int32_t { Push = 0, Replace = 1, ReplaceAll = 2, Pop = 3, PopAll = 4, Complete = 5 };

    struct CommandData {
        Command command = Command::Push;
        ViewIdList viewIds;
        std::optional<ViewIdList> hideViewIds;
        bool completeImmediately = false;
        bool triggerOutAnimator = false;
        bool autoRelease = false;
        Callback onComplete;
    };

    struct ViewStack {
        std::vector<engine::Ref<UIView>> views;
        std::optional<ViewIdList> hideViewIds;
    };

    struct ToastData {
        engine::Ref<UIView> lifecycleTarget;
        std::vector<engine::Ref<UIView>> views;
    };

    // A pending timed release of one child of a view.
    struct AutoReleaseData {
        engine::Ref<UIView> owner;
        std::size_t childIndex = 0;
        float timer = 0.0f;

        // The child; null once its view is gone.
        [[nodiscard]] UIViewChild* view() const;
    };

    // Serialized references; the first four are required.
    engine::Ref<ui::RectTransform> uGUIParent;
    engine::Ref<engine::Transform> worldParent;
    engine::Ref<render::Camera> WorldCamera;
    engine::Ref<render::Camera> UICamera;
    engine::Ref<engine::GameObject> blocker;
    engine::Ref<engine::GameObject> resourceLoading;

    [[nodiscard]] UIViewPreloadList* GetUIViewPreloadList() const { return preloadList_.get(); }
    void SetUIViewPreloadList(UIViewPreloadList* list) { preloadList_ = list; }

    // The view stack's commands (they return at once).
    void PushView(const ViewIdList& viewIds, const std::optional<ViewIdList>& hideViewIds, bool completeImmediately,
                  Callback onComplete = {});
    void ReplaceView(const ViewIdList& viewIds, const std::optional<ViewIdList>& hideViewIds, bool completeImmediately,
                     bool autoRelease, Callback onComplete = {});
    void ReplaceAllView(const ViewIdList& viewIds, const std::optional<ViewIdList>& hideViewIds, bool completeImmediately,
                        bool autoRelease, Callback onComplete = {});
    void PopView(bool completeImmediately, Callback onComplete = {});
    void PopView(bool completeImmediately, bool triggerOutAnimator, bool autoRelease, Callback onComplete = {});
    void PopAllView() { PopAllView(false); }
    void PopAllView(bool autoRelease);
    void CompleteView(bool autoRelease);

    [[nodiscard]] ViewList GetMainTopUIViews() const;
    [[nodiscard]] int32_t GetMainStackCount() const { return static_cast<int32_t>(viewStack_.size()); }
    [[nodiscard]] ViewList GetMainUIViews(int32_t index) const;
    void GetAllMainUIViews(std::vector<ViewList>* results) const;
    // The main stack as compact JSON: per entry, bottom first, the names of its views.
    [[nodiscard]] std::string GetStackStatus() const;
    // The "ViewStack" text of the duplicate-push event: "[i]" and the entry's view names.
    [[nodiscard]] std::string DuplicatePushViewStackText() const;

    // Toasts: a group of views above the main stack, ended when its lifecycle view's state
    // machine finishes.
    void ToastView(const ViewIdList& viewIds, int32_t lifecycleTarget, bool closeOnOpend);
    void GetAllToastUIViews(std::vector<ViewList>* results) const;

    // Loading, references and release.
    void EnsureUIViewExist(const std::string& viewId, Callback onComplete);
    void FindUIViews(const ViewIdList& viewIds, ViewList* list, Callback onComplete);
    void TryReleaseUIView(const std::string& viewId);
    void ForceReleaseUIView(const std::string& viewId);
    void ReleaseAllUnusedUIView(const std::optional<ViewIdList>& exceptedViewIds);
    void TryReleaseUIViewChildren(const std::string& viewId);

    // The registered view of an id (any case); null when none.
    [[nodiscard]] UIView* FindRegisteredView(std::string_view viewId) const;
    [[nodiscard]] bool IsCommandExecuting() const noexcept { return commandExecutingFlag_; }
    [[nodiscard]] bool IsTransitionWaiting() const noexcept { return waitingTransitionFlag_; }
    [[nodiscard]] std::size_t QueuedCommandCount() const noexcept { return commandQueue_.size(); }
    [[nodiscard]] int32_t GcCollectCount() const noexcept { return gcCollectTotal_; }

    void Update() override;

    static void Reflect(engine::TypeBuilder<UIViewController>& type);

protected:
    void OnDestroyed() override;

private:
    using Failure = std::function<void()>;
    struct CommandRun;

    // Commands.
    [[nodiscard]] UIViewController* checkController();
    void enqueue(CommandData command);
    void flush();
    void tryExecuteCommand();
    void endCommand(const std::shared_ptr<CommandRun>& run, bool callOnComplete);
    void doPush(const std::shared_ptr<CommandRun>& run);
    void doReplace(const std::shared_ptr<CommandRun>& run, bool all);
    void doPopImmediately(const std::shared_ptr<CommandRun>& run);
    engine::Routine doPopAnimated(std::shared_ptr<CommandRun> run);
    engine::Routine waitForNormal(engine::Ref<anim::Animator> animator, std::shared_ptr<int> count);
    void doPopViewAfter(const std::shared_ptr<CommandRun>& run);
    void doPopAll(bool autoRelease);
    void doComplete(bool autoRelease);
    [[nodiscard]] bool isDuplicatePush(const ViewIdList& viewIds) const;
    void reportDuplicatePush(const ViewIdList& viewIds);
    [[nodiscard]] bool isCurrent(const std::shared_ptr<CommandRun>& run) const;
    void restoreStack(const std::shared_ptr<CommandRun>& run);

    // Loading and references.
    void findUIViews(const ViewIdList& viewIds, std::shared_ptr<ViewList> list, Callback onComplete, Failure onFailed);
    void findFrom(std::shared_ptr<ViewIdList> ids, std::size_t index, std::shared_ptr<ViewList> list, Callback onComplete,
                  Failure onFailed);
    void ensure(const std::string& viewId, Callback onComplete, Failure onFailed);
    void resolveReferences(UIView& view, Callback onComplete, Failure onFailed);
    void checkCurrentViewOnce();
    UIView* instantiateView(const engine::GameObject* prefab, const engine::ObjectTemplate* source, bool isPreLoad);
    void registerView(UIView* view);
    [[nodiscard]] std::string convertToAssetId(const UIView& view, const std::string& fsmVariableName) const;
    void enableView(UIView& view, bool enabled);
    void lateDisable();
    [[nodiscard]] bool isReleasable(const UIView& view) const;
    void releaseView(UIView& view);
    void resortViews();
    void RefreshAllCanvasOrder();

    // Children.
    void ensureUIViewChildExistAsync(UIView& view);
    void onChildArrived(engine::Ref<UIView> view, std::size_t index, const std::shared_ptr<engine::ObjectTemplate>& asset);
    void runTimedRelease(float deltaTime);

    // Toasts.
    void removeToastStack(std::size_t index, const UIView* lifecycleView, bool closeOnOpend);
    void runToastPass();

    [[nodiscard]] bool checkUIViewIsInStack(const UIView& view) const;
    [[nodiscard]] bool isInMainStack(const UIView& view) const;
    [[nodiscard]] bool isInToastStack(const UIView& view) const;
    [[nodiscard]] engine::GameObject* stagingHolder();

    engine::Ref<UIViewPreloadList> preloadList_;
    engine::OrderedMap<std::string, engine::Ref<UIView>> allViews_;
    std::vector<ViewStack> viewStack_;
    std::deque<CommandData> commandQueue_;
    bool commandExecutingFlag_ = false;
    std::shared_ptr<CommandRun> commandExecutingData_;
    uint64_t commandGeneration_ = 0;
    bool waitingTransitionFlag_ = false;
    std::vector<engine::Ref<UIView>> closedTemp_;
    std::vector<engine::RoutineHandle> routineList_;
    engine::RoutineHandle popRoutine_;
    std::vector<ToastData> toastStack_;
    bool checkCurrentViewFlag_ = false;
    std::vector<engine::Ref<UIView>> lateDisableTemp_;
    bool lateDisablePosted_ = false;
    int32_t gcCollectCounter_ = 0;
    int32_t gcCollectTotal_ = 0;
    engine::OrderedMap<std::string, AutoReleaseData> autoReleaseList_;
    std::vector<std::string> autoReleaseRemoveList_;
    engine::Ref<engine::GameObject> staging_;
};

}  // namespace Project
