/*
 * Fills the built-in type registry with the UI components and assets, after the render types they
 * use, and then installs the GUI frame pass. It is one explicit list, so a type is registered
 * because it is named here.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/FontAsset.h"
#include "platform/ui/GUI.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/ScrollerCellView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace ui {

void RegisterUiTypes() {
    render::RegisterRenderTypes();
    // Taken by reference, so the types land in the registry that everyone shares and not in a
    // copy. The names that templates use, such as "ui.Toggle", come from each type's own Reflect,
    // so a new component needs both a Reflect and a line here.
    auto& r = engine::TypeRegistry::BuiltIn();
    r.Register<RectTransform>();
    r.Register<Canvas>();
    r.Register<CanvasScaler>();
    r.Register<GraphicRaycaster>();
    r.Register<EventSystem>();
    r.Register<EventTrigger>();
    r.Register<FontAsset>();
    r.Register<Image>();
    r.Register<RawImage>();
    r.Register<RectOffset>();
    r.Register<VerticalLayoutGroup>();
    r.Register<GridLayoutGroup>();
    r.Register<TextLabel>();
    r.Register<Selectable>();
    r.Register<Button>();
    r.Register<Toggle>();
    r.Register<ToggleGroup>();
    r.Register<Scrollbar>();
    r.Register<ScrollerCellView>();
    r.Register<RecyclingScroller>();
    GUI::InstallFramePass();
}

}  // namespace ui
