#pragma once

#include "platform/render/RenderTextureDescriptor.h"

namespace render {

class Camera;

// What the renderer knows of the camera it renders.
struct CameraData {
    Camera* camera = nullptr;
    // The camera colour target's descriptor.
    RenderTextureDescriptor cameraTargetDescriptor;
};

// The per-camera data handed to render features and passes.
struct RenderingData {
    CameraData cameraData;
};

}  // namespace render
