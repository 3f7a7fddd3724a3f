/*
 * Adapts a canvas in two independent steps. Awake sets the scaler's match once, from the screen
 * size at that moment, and then subscribes to scene loads; each load gives the canvas the current
 * main camera and leaves the match alone. The subscription lasts until OnDestroy resets it.
 */
#include "foundation/ui/AutoScreenMatchMode.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

namespace Morvant::Tools {

void AutoScreenMatchMode::ApplyScreenMatch(ui::CanvasScaler& scaler, int screenWidth, int screenHeight) {
    if (screenWidth >= screenHeight) return;
    // 1536 x 2048 gives 1.33 and matches the height; 1080 x 1920 gives 1.78 and matches the width.
    const float ratio = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    scaler.SetMatchWidthOrHeight(ratio < kMatchHeightBelowRatio ? 1.0f : 0.0f);
}

void AutoScreenMatchMode::Awake() {
    if (auto* scaler = gameObject()->GetComponent<ui::CanvasScaler>())
        ApplyScreenMatch(*scaler, engine::Screen::width(), engine::Screen::height());
    // The callback holds a Ref, which yields null once the component is destroyed, not a raw this.
    sceneLoaded_ = engine::SceneManager::SubscribeSceneLoaded(
        [self = engine::Ref<AutoScreenMatchMode>(this)](engine::Scene*, engine::LoadSceneMode) {
            if (auto* mode = self.get()) mode->OnSceneLoaded();
        });
}

void AutoScreenMatchMode::OnDestroy() {
    sceneLoaded_.Reset();
}

void AutoScreenMatchMode::OnSceneLoaded() {
    if (auto* canvas = gameObject()->GetComponent<ui::Canvas>()) canvas->SetWorldCamera(render::Camera::main());
}

void AutoScreenMatchMode::Reflect(engine::TypeBuilder<AutoScreenMatchMode>& b) { b.Name("Morvant.Tools.AutoScreenMatchMode"); }

}  // namespace Morvant::Tools
