/*
 * Picks out base cameras by the pipeline data component beside them and exposes the render type to
 * reflection.
 */
#include "platform/render/PipelineCameraData.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace render {

bool PipelineCameraData::IsBaseCamera(const Camera& camera) {
    const auto* data = camera.GetComponent<PipelineCameraData>();
    // Missing data counts as not base, even though a new component defaults to Base.
    return data && data->renderType() == RenderType::Base;
}

Camera* PipelineCameraData::FindBaseScreenCamera() {
    // With several matches, the order of allCameras decides which one is returned.
    for (Camera* camera : Camera::allCameras())
        if (!camera->targetTexture() && camera->isActiveAndEnabled() && IsBaseCamera(*camera)) return camera;
    return nullptr;
}

void PipelineCameraData::Reflect(engine::TypeBuilder<PipelineCameraData>& b) {
    b.Name("render.PipelineCameraData");
    b.Field("renderType", &PipelineCameraData::renderType_);
}

}  // namespace render
