#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/TypeBuilder.h"
#include "platform/statemachine/VariableRef.h"

namespace engine {
class GameObject;
}

namespace fsm {

class Action;

// An event setting of an action that may be left unset ("fsm.EventRef"): {"name": "ui_close"}.
struct EventRef {
    std::string name;

    [[nodiscard]] bool IsSet() const noexcept { return !name.empty(); }
    static void Reflect(engine::TypeBuilder<EventRef>& b);
};

// A scene-object setting that is the action's own object unless another is chosen
// ("fsm.OwnerDefault"): {"useOwner": false, "gameObject": {"name": "Target"}}.
struct OwnerDefault {
    bool useOwner = true;
    VariableRef gameObject;

    // The owner, or the chosen object (null when it holds none or is destroyed). Throws
    // engine::TypeMismatchError when the chosen value is not a scene object.
    [[nodiscard]] engine::GameObject* Resolve(const Action& action) const;
    static void Reflect(engine::TypeBuilder<OwnerDefault>& b);
};

// Where an action sends its events ("fsm.EventTarget"): its own machine, every machine on an
// object, the machine of a given name on an object, or all machines.
struct EventTarget {
    enum class Target : int32_t { Self = 0, GameObject = 1, GameObjectFsm = 2, BroadcastAll = 3 };

    Target target = Target::Self;
    OwnerDefault gameObject;
    std::string fsmName;

    // Sends `event` there; an unset event sends nothing.
    void Send(const Action& action, std::string_view event) const;
    static void Reflect(engine::TypeBuilder<EventTarget>& b);
};

}  // namespace fsm
