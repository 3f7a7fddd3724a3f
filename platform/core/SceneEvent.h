#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace engine {

// A call wired in a scene: a registered method without arguments on a target component
// ("engine.SceneEventCall"). Fields: target, method.
struct SceneEventCall {
    Ref<Component> target;
    std::string method;

    static void Reflect(TypeBuilder<SceneEventCall>& b);
};

// A scene event ("engine.SceneEvent"): the calls wired in the scene (field calls), then the
// listeners added at run time, invoked in that order. A call whose target is destroyed is
// skipped; one whose target's type lacks the method is skipped with a warning. Listeners
// follow engine::Event's rule for changes during Invoke, counted from the end of the wired calls.
class SceneEvent {
public:
    void AddCall(Component* target, std::string method) { calls_.push_back({Ref<Component>(target), std::move(method)}); }
    [[nodiscard]] const std::vector<SceneEventCall>& calls() const noexcept { return calls_; }

    // A token for RemoveListener.
    int AddListener(std::function<void()> listener) { return listeners_.AddListener(std::move(listener)); }
    bool RemoveListener(int token) { return listeners_.RemoveListener(token); }
    [[nodiscard]] Subscription Subscribe(std::function<void()> listener) { return listeners_.Subscribe(std::move(listener)); }
    [[nodiscard]] std::size_t listenerCount() const { return listeners_.listenerCount(); }

    void Invoke() const;

    static void Reflect(TypeBuilder<SceneEvent>& b);

private:
    std::vector<SceneEventCall> calls_;
    Event<> listeners_;
};

}  // namespace engine
