#pragma once

namespace ecs {

class Systems;

// One system of a system list. Both hooks are optional; a system caches its pools and filters in
// Init and walks them in Run.
class ISystem {
public:
    virtual ~ISystem() = default;
    virtual void Init(Systems& systems) { (void)systems; }
    virtual void Run(Systems& systems) { (void)systems; }
};

}  // namespace ecs
