#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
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
// added or removed during Invoke take effect from the next one.
class SceneEvent {
public:
    void AddCall(Component* target, std::string method) { calls_.push_back({Ref<Component>(target), std::move(method)}); }
    [[nodiscard]] const std::vector<SceneEventCall>& calls() const noexcept { return calls_; }

    // A token for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int token);
    [[nodiscard]] std::size_t listenerCount() const noexcept { return listeners_.size(); }

    void Invoke() const;

    static void Reflect(TypeBuilder<SceneEvent>& b);

private:
    struct Listener {
        int token;
        std::function<void()> call;
    };
    std::vector<SceneEventCall> calls_;
    std::vector<Listener> listeners_;
    int lastToken_ = 0;
};

}  // namespace engine
