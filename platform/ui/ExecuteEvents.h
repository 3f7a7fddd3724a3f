#pragma once

#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ui {

// Sending a UI event to the handlers of an object.
class ExecuteEvents {
public:
    // Calls every handler H of the object that is enabled (components that are not behaviours
    // always count). True when at least one was called. A handler that throws is logged.
    template <class H>
    static bool Execute(engine::GameObject* target, const std::function<void(H&)>& call) {
        if (!target || !target->activeInHierarchy()) return false;
        std::vector<engine::Ref<engine::Component>> handlers;
        for (H* h : target->GetComponents<H>())
            if (Accepts(h)) handlers.emplace_back(dynamic_cast<engine::Component*>(h));
        for (const auto& ref : handlers) {
            engine::Component* c = ref.get();
            if (!c) continue;
            H* h = dynamic_cast<H*>(c);
            auto* b = dynamic_cast<engine::Behaviour*>(c);
            if (b) engine::Lifecycle::Invoke(b, "UI event", [&] { call(*h); });
            else call(*h);
        }
        return !handlers.empty();
    }
    // The object itself or its nearest ancestor that has an enabled handler H; null if none.
    template <class H>
    [[nodiscard]] static engine::GameObject* GetEventHandler(engine::GameObject* target) {
        for (engine::Transform* t = target ? target->transform() : nullptr; t; t = t->parent())
            for (H* h : t->gameObject()->GetComponents<H>())
                if (Accepts(h) && t->gameObject()->activeInHierarchy()) return t->gameObject();
        return nullptr;
    }
    // Sends to GetEventHandler<H>(target); answers the object that handled it (or null).
    template <class H>
    static engine::GameObject* ExecuteHierarchy(engine::GameObject* target, const std::function<void(H&)>& call) {
        engine::GameObject* handler = GetEventHandler<H>(target);
        if (handler) Execute<H>(handler, call);
        return handler;
    }

private:
    template <class H>
    static bool Accepts(H* h) {
        auto* b = dynamic_cast<engine::Behaviour*>(h);
        return !b || b->isActiveAndEnabled();
    }
};

}  // namespace ui
