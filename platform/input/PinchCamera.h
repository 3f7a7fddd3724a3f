#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Touch.h"

namespace input {

// Zooms the orthographic camera of its object with two or more fingers ("input.PinchCamera").
// The zoom is the camera's orthographic size: spreading the fingers makes it smaller. Each
// frame the zoom is held between `zoomMin` and `zoomMax` and given to the camera, so a zoom set
// from outside takes effect in the next frame.
class PinchCamera : public engine::Behaviour {
public:
    float zoom = 5.0f;
    float zoomMin = 1.0f;
    float zoomMax = 20.0f;

    [[nodiscard]] float Zoom() const noexcept { return zoom; }
    void SetZoom(float value) noexcept { zoom = value; }
    // The zoom held between the limits (the lower one wins when they cross).
    [[nodiscard]] float ClampZoom(float value) const noexcept;

    void Update() override;

    static void Reflect(engine::TypeBuilder<PinchCamera>& type);

private:
    FingerFilter fingerFilter_;
};

}  // namespace input
