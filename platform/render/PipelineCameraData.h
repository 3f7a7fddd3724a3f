#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace render {

class Camera;

// The render pipeline's data of a camera ("render.PipelineCameraData", beside the camera):
// whether it is a base camera, which renders on its own, or an overlay camera stacked on a
// base camera. Field: renderType (Base 0, Overlay 1).
class PipelineCameraData : public engine::Component {
public:
    enum class RenderType : int32_t { Base = 0, Overlay = 1 };

    PipelineCameraData() = default;

    [[nodiscard]] RenderType renderType() const noexcept { return renderType_; }
    void SetRenderType(RenderType type) { renderType_ = type; }

    // A camera with pipeline data that marks it as a base camera; a camera without such data
    // is not one.
    [[nodiscard]] static bool IsBaseCamera(const Camera& camera);
    // The first enabled camera on an active object that renders to the screen (no target
    // texture) and is a base camera; null when there is none.
    [[nodiscard]] static Camera* FindBaseScreenCamera();

    static void Reflect(engine::TypeBuilder<PipelineCameraData>& b);

private:
    RenderType renderType_ = RenderType::Base;
};

}  // namespace render
