#pragma once

#include <functional>

namespace Project {

// What the UI shell offers the subsystems that cannot include it (the battle presentation):
// hooks the shell installs at start-up. Main thread only.
class UIShellServices {
public:
    using ScreenSizeFitRate = std::function<float()>;

    // The shell's screen-shape measure (CanvasCoordinator::GetScreenSizeFitRate); an empty
    // function removes it.
    static void SetScreenSizeFitRate(ScreenSizeFitRate rate);
    // The installed measure clamped to [0, 1]: 0 at a 9:16 screen, 1 at 3:4 or wider; 0 while
    // none is installed.
    [[nodiscard]] static float GetScreenSizeFitRate();
};

}  // namespace Project
