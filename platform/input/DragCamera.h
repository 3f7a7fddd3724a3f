#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Touch.h"

namespace input {

// Drags the camera of its object with the fingers ("input.DragCamera"): each frame the camera
// moves so that the world point under the fingers' centre stays under it. Fingers that began
// over the UI are ignored. `sensitivity` scales the movement (1 follows the fingers exactly).
class DragCamera : public engine::Behaviour {
public:
    float sensitivity = 1.0f;

    void Update() override;

    static void Reflect(engine::TypeBuilder<DragCamera>& type);

private:
    FingerFilter fingerFilter_;
};

}  // namespace input
