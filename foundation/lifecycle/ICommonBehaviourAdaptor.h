#pragma once

#include <string_view>

namespace Project {

class CommonBehaviour;

// What a CommonBehaviour forwards its callbacks to; implemented by module or built-in classes
// (registered with Interface<ICommonBehaviourAdaptor>(kTypeFullName)). Slots in this order.
class ICommonBehaviourAdaptor {
public:
    static constexpr std::string_view kTypeFullName = "Project.ICommonBehaviourAdaptor";

    virtual ~ICommonBehaviourAdaptor() = default;

    // Each time the component becomes enabled and active.
    virtual void OnEnabled(CommonBehaviour& behaviour) = 0;
    // Each time it becomes disabled or inactive.
    virtual void OnDisabled(CommonBehaviour& behaviour) = 0;
    // When it is destroyed.
    virtual void OnDestroyed(CommonBehaviour& behaviour) = 0;
    // When it is created, before it is first enabled.
    virtual void OnCreated(CommonBehaviour& behaviour) = 0;
    // Once, before its first frame.
    virtual void OnStarted(CommonBehaviour& behaviour) = 0;
    // Once per frame while enabled.
    virtual void OnFrame(CommonBehaviour& behaviour) = 0;
};

}  // namespace Project
