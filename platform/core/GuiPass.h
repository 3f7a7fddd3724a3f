#pragma once

#include <functional>

namespace engine {

class Behaviour;

// What frames the immediate-mode GUI pass: the GUI layer makes the frame's GUI events and,
// for each, sends OnGUI to every behaviour; it is told when each behaviour's call begins and ends.
class GuiDriver {
public:
    virtual ~GuiDriver() = default;
    // `sendToAll` runs OnGUI of every started, active and enabled behaviour once, in order.
    virtual void RunPass(const std::function<void()>& sendToAll) = 0;
    virtual void BeginBehaviour(Behaviour& behaviour) = 0;
    virtual void EndBehaviour(Behaviour& behaviour) = 0;
};

// The frame loop's immediate-mode GUI pass, after LateUpdate and the main-thread queue and
// before the end of the frame. Without a driver the pass does nothing. Main thread only.
class GuiPass {
public:
    // The driver outlives the loop (the GUI layer installs a static one); null removes it.
    static void SetDriver(GuiDriver* driver) noexcept;
    [[nodiscard]] static GuiDriver* driver() noexcept;
    // Called by the frame loop.
    static void Run();
};

}  // namespace engine
