#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/CameraPlane.h"

namespace input {

// Keeps the view of the orthographic camera of its object inside a plane's rectangle
// ("input.ConstrainToOrthographic"): after the frame's drags and zooms, the camera moves
// parallel to the plane until the points its screen corners look at lie inside the rectangle;
// a view larger than the rectangle is centred on it. Nothing without a plane or a camera.
class ConstrainToOrthographic : public engine::Behaviour {
public:
    engine::Ref<CameraPlane> plane;

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<ConstrainToOrthographic>& type);
};

}  // namespace input
