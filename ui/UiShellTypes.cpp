#include "ui/UiShellTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiTypes.h"
#include "ui/CanvasCoordinator.h"
#include "ui/RectFixedArea.h"

namespace Project {

void RegisterUiShellTypes() {
    ui::RegisterUiTypes();
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<Tessel::RectFixedArea>();
    registry.Register<CanvasCoordinator>();
}

}  // namespace Project
