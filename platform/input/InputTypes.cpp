#include "platform/input/InputTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/input/CameraPlane.h"
#include "platform/input/ConstrainToOrthographic.h"
#include "platform/input/DragCamera.h"
#include "platform/input/PinchCamera.h"
#include "platform/render/RenderTypes.h"

namespace input {

void RegisterInputTypes() {
    render::RegisterRenderTypes();
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<CameraPlane>();
    registry.Register<DragCamera>();
    registry.Register<PinchCamera>();
    registry.Register<ConstrainToOrthographic>();
}

}  // namespace input
