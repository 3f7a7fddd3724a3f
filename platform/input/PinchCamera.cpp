#include "platform/input/PinchCamera.h"

#include "platform/render/Camera.h"

namespace input {

float PinchCamera::ClampZoom(float value) const noexcept {
    if (value > zoomMax) value = zoomMax;
    if (value < zoomMin) value = zoomMin;
    return value;
}

void PinchCamera::Update() {
    const auto fingers = fingerFilter_.GetFingers();
    if (fingers.size() >= 2) {
        const float spread = FingerFilter::ScreenSpread(fingers);
        const float lastSpread = FingerFilter::LastScreenSpread(fingers);
        if (spread > 0.0f && lastSpread > 0.0f) zoom *= lastSpread / spread;
    }
    zoom = ClampZoom(zoom);
    if (render::Camera* camera = GetComponent<render::Camera>()) camera->SetOrthographicSize(zoom);
}

void PinchCamera::Reflect(engine::TypeBuilder<PinchCamera>& type) {
    type.Name("input.PinchCamera");
    type.Field("zoom", &PinchCamera::zoom);
    type.Field("zoomMin", &PinchCamera::zoomMin);
    type.Field("zoomMax", &PinchCamera::zoomMax);
}

}  // namespace input
