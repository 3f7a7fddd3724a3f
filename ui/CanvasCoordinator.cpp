/*
 * Turns the screen's aspect ratio into a rate for the canvas scaler, and lends the same function
 * to the foundation as a hook.
 */
#include "ui/CanvasCoordinator.h"

#include <algorithm>
#include <cmath>

#include "foundation/UIShellHooks.h"
#include "platform/core/Clamp01.h"
#include "platform/core/Screen.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/CanvasScaler.h"

namespace Project {
float CanvasCoordinator::GetScreenSizeFitRate() {
    // The casts avoid integer division. A 1000 by 1600 screen gives 0.625, and (0.625 - 0.5625) /
    // 0.1875 is about 0.33.
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    return engine::Clamp01((aspect - 0.5625f) / 0.1875f);
}

void CanvasCoordinator::InstallFoundationScreenFitRate() { UIShellHooks::SetScreenSizeFitRate(&CanvasCoordinator::GetScreenSizeFitRate); }

void CanvasCoordinator::refresh() {
    // An object without a canvas scaler is not handled.
    if (auto* scaler = GetComponent<ui::CanvasScaler>()) scaler->SetMatchWidthOrHeight(engine::Clamp01(GetScreenSizeFitRate()));
}

}  // namespace Project
