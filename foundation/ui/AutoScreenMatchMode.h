#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/TypeBuilder.h"

namespace ui {
class CanvasScaler;
}

namespace Morvant::Tools {

// Fits the canvas of its object to tall portrait screens and hands the canvas the main camera
// after every scene load. Main thread only.
class AutoScreenMatchMode : public engine::Behaviour {
public:
    // Portrait screens below this height / width ratio match the height, taller ones the width.
    static constexpr float kMatchHeightBelowRatio = 1.5f;

    // A portrait screen (width below height) sets the scaler's match: 1 (height) when
    // height / width is below 1.5, else 0 (width). Other screens leave the scaler as it is.
    static void ApplyScreenMatch(ui::CanvasScaler& scaler, int screenWidth, int screenHeight);

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<AutoScreenMatchMode>& b);

private:
    void OnSceneLoaded();

    engine::Subscription sceneLoaded_;
};

}  // namespace Morvant::Tools
