#include "platform/core/SceneEvent.h"

#include "platform/core/Debug.h"
#include "platform/core/MethodLookup.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

void SceneEventCall::Reflect(TypeBuilder<SceneEventCall>& b) {
    b.Name("engine.SceneEventCall");
    b.Field("target", &SceneEventCall::target);
    b.Field("method", &SceneEventCall::method);
}

void SceneEvent::Invoke() const {
    const auto calls = calls_;
    for (const SceneEventCall& call : calls) {
        Component* target = call.target.get();
        if (!target) continue;
        void* self = nullptr;
        const MethodInfo* method = FindInstanceMethod(*target, call.method, self);
        if (!method) {
            Debug::LogWarning("Scene event call skipped: '" + target->name() + "' has no method " + call.method);
            continue;
        }
        method->invoke(self, {});
    }
    listeners_.Invoke();
}

void SceneEvent::Reflect(TypeBuilder<SceneEvent>& b) {
    b.Name("engine.SceneEvent");
    b.Field("calls", &SceneEvent::calls_);
}

}  // namespace engine
