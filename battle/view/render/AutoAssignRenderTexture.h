#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Image.h"

namespace Project {

// Gives a camera an off-screen render texture and shows it in a UI raw image
// ("Project.AutoAssignRenderTexture"). Screen-sized textures come from a process-wide pool and
// go back to it; custom-sized ones belong to the component. Fields: setToRawImage,
// renderTextureSource, sourceType (Shared 0, Custom 1), customSize (100, 100), myCamera.
class AutoAssignRenderTexture : public engine::Behaviour {
public:
    enum class Source : int32_t { Shared = 0, Custom = 1 };

    engine::Ref<ui::RawImage> setToRawImage;
    std::shared_ptr<render::RenderTexture> renderTextureSource;
    Source sourceType = Source::Shared;
    glm::ivec2 customSize{100, 100};
    engine::Ref<render::Camera> myCamera;

    // The texture in use, made or taken from the pool when there is none (null when none can
    // be had); a Custom texture whose size no longer matches customSize is replaced.
    [[nodiscard]] std::shared_ptr<render::RenderTexture> autoCreateTexture();
    void assign();
    void releaseRenderTexture();
    void Initialize();

    void OnEnable() override { assign(); }
    void Start() override { Initialize(); }
    void OnDisable() override { releaseRenderTexture(); }
    void OnDestroy() override { releaseRenderTexture(); }

    // The shared pool (textures of every size it was given, for the process).
    [[nodiscard]] static std::vector<std::shared_ptr<render::RenderTexture>>& renderTexturePool();

    static void Reflect(engine::TypeBuilder<AutoAssignRenderTexture>& b);

private:
    [[nodiscard]] std::shared_ptr<render::RenderTexture> NewTexture(int width, int height) const;

    std::shared_ptr<render::RenderTexture> _autoCreateTexture;
};

}  // namespace Project
