#include "platform/ui/UiTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace ui {

void RegisterUiTypes() {
    render::RegisterRenderTypes();
    auto& r = engine::TypeRegistry::BuiltIn();
    r.Register<RectTransform>();
    r.Register<Canvas>();
    r.Register<CanvasScaler>();
    r.Register<RawImage>();
}

}  // namespace ui
