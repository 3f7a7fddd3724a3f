#pragma once

#include <cstddef>

#include "platform/core/Component.h"

namespace engine {

// A component with an enabled flag and the engine's lifecycle hooks. An exception thrown by a
// hook ends only that call; it is reported to the engine error log.
class Behaviour : public Component {
public:
    // The frame hooks with lists of their own (Lifecycle::Hook).
    static constexpr std::size_t kHookCount = 5;

    [[nodiscard]] bool enabled() const noexcept { return enabled_; }
    // Calls OnEnable / OnDisable when the change shows on an active object.
    void SetEnabled(bool enabled);
    // Enabled and its game object active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    // A frame hook (FixedUpdate to OnGUI) that a behaviour does not override is called once: the
    // base version takes the behaviour off that hook's list, so frame phases walk only the
    // behaviours that have the hook.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    // Once for every event of the frame's immediate-mode GUI pass (see GuiPass).
    virtual void OnGUI();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationQuit() {}
    // After the transform of this object or of an ancestor got another parent (active and
    // enabled behaviours only).
    virtual void OnTransformParentChanged() {}

protected:
    Behaviour() = default;
    ~Behaviour() override;

private:
    friend class Lifecycle;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableSent_ = false;  // OnEnable sent and OnDisable not yet
    std::size_t slot_ = static_cast<std::size_t>(-1);
    // Places in the lists of the frame hooks (Lifecycle::Hook).
    std::size_t hookSlots_[kHookCount] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                          static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                          static_cast<std::size_t>(-1)};
};

}  // namespace engine
