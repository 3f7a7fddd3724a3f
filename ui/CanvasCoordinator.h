#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// Sets the width/height match of the canvas scaler on its object from the screen's aspect
// ratio when it wakes, so that tall phone screens scale the UI by width and wider tablet
// screens by height. Later screen changes are not followed.
class CanvasCoordinator : public engine::Behaviour {
public:
    // (width / height - 0.5625) / 0.1875 clamped to [0, 1]: 0 at 9:16 or narrower, 1 at 3:4
    // or wider.
    [[nodiscard]] static float GetScreenSizeFitRate();
    // Installs GetScreenSizeFitRate as the foundation's screen-fit hook (UIShellHooks), which
    // the battle presentation reads.
    static void InstallFoundationScreenFitRate();

    void refresh();
    void Awake() override { refresh(); }

    static void Reflect(engine::TypeBuilder<CanvasCoordinator>& type) { type.Name("Project.CanvasCoordinator"); }
};

}  // namespace Project
