/*
 * Puts the render types into the built-in type registry in one call.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/PipelineCameraData.h"
#include "platform/render/Rect.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SortingGroup.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace render {

void RegisterRenderTypes() {
    // Held by reference, so the registrations reach the shared registry and not a local copy. A
    // type without a line below is not registered here.
    auto& r = engine::TypeRegistry::BuiltIn();
    r.Register<Rect>();
    r.Register<RenderTexture>();
    r.Register<Camera>();
    r.Register<PipelineCameraData>();
    r.Register<SortingGroup>();
    r.Register<Sprite>();
    r.Register<Texture>();
    r.Register<Material>();
}

}  // namespace render
