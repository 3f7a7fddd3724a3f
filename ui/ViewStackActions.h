#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/ActionFields.h"
#include "platform/statemachine/VariableRef.h"

namespace Project {

// The state-machine actions that drive the view stack (editor category "專案"). Each takes
// the controller through UIViewController::Instance when its state is entered.

// What the view-stack actions share: the id arrays read once, and callbacks that finish
// the action only while it lives.
class ViewStackAction : public fsm::Action {
public:
    static constexpr const char* kCategory = "專案";

    static void Reflect(engine::TypeBuilder<ViewStackAction>& b) { b.Name("Project.ViewStackAction").NoFactory().Base<fsm::Action>(); }

protected:
    // The values of `refs` at the first call, the same array on every later call.
    const std::vector<std::string>& CachedIds(const std::vector<fsm::VariableRef>& refs, std::optional<std::vector<std::string>>& cache);
    // A callback that finishes this action (nothing once the action is gone).
    [[nodiscard]] std::function<void()> FinishCallback();
    // Expires when the action is destroyed.
    [[nodiscard]] std::weak_ptr<int> AliveToken() const { return alive_; }

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class PushUIView : public ViewStackAction {
public:
    std::vector<fsm::VariableRef> viewIds;
    std::optional<std::vector<fsm::VariableRef>> hideViewIds;
    bool completeImmediately = false;
    fsm::VariableRef waitUIViewLoaded;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<PushUIView>& b);

protected:
    // The cached id arrays (hide ids absent when the setting is).
    void ReadIds(std::vector<std::string>& ids, std::optional<std::vector<std::string>>& hide);

private:
    std::optional<std::vector<std::string>> ids_;
    std::optional<std::vector<std::string>> hideIds_;
};

class ReplaceUIView : public PushUIView {
public:
    fsm::VariableRef autoRelease;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<ReplaceUIView>& b);
};

class ReplaceAllUIView : public ReplaceUIView {
public:
    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<ReplaceAllUIView>& b);
};

class PopUIView : public ViewStackAction {
public:
    bool completeImmediately = false;
    bool triggerOutAnimator = false;
    fsm::VariableRef autoRelease;
    fsm::VariableRef waitUIViewPop;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<PopUIView>& b);
};

class PopAllUIView : public ViewStackAction {
public:
    fsm::VariableRef autoRelease;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<PopAllUIView>& b);
};

class CompleteUIView : public ViewStackAction {
public:
    fsm::VariableRef autoRelease;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<CompleteUIView>& b);
};

class ToastUIView : public ViewStackAction {
public:
    std::vector<fsm::VariableRef> viewIds;
    int32_t lifecycleTarget = 0;
    bool closeOnOpend = true;

    void OnEnter() override;
    void Reset() override {
        lifecycleTarget = 0;
        closeOnOpend = true;
    }
    static void Reflect(engine::TypeBuilder<ToastUIView>& b);

private:
    std::optional<std::vector<std::string>> ids_;
};

class FindUIViews : public ViewStackAction {
public:
    std::vector<fsm::VariableRef> viewIds;
    std::vector<fsm::VariableRef> uiViews;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<FindUIViews>& b);

private:
    std::optional<std::vector<std::string>> ids_;
};

class SendEventToUIViewChildren : public ViewStackAction {
public:
    fsm::VariableRef target;
    fsm::EventRef sendEvent;

    void OnEnter() override;
    void OnUpdate() override;
    static void Reflect(engine::TypeBuilder<SendEventToUIViewChildren>& b);

private:
    void Serve();

    engine::Ref<engine::GameObject> targetObject_;
    std::vector<bool> served_;
    std::size_t servedCount_ = 0;
    std::size_t childCount_ = 0;
};

// Registers the actions above in the built-in type registry.
void RegisterViewStackActions();

}  // namespace Project
