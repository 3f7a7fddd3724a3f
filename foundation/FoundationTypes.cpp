#include "foundation/FoundationTypes.h"

#include "foundation/boot/BootBehaviour.h"
#include "foundation/boot/DebugConsole.h"
#include "foundation/boot/EditorPreloadAssets.h"
#include "foundation/lifecycle/CommonBehaviour.h"
#include "foundation/scene/ObjectReference.h"
#include "platform/core/TypeRegistry.h"

namespace Project {

void RegisterFoundationTypes() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<BootBehaviour::DynamicLoading>();
    registry.Register<BootBehaviour>();
    registry.Register<DebugConsole>();
    registry.Register<EditorPreloadAssets>();
    registry.Register<CommonBehaviour>();
    registry.Register<Morvant::Tools::ObjectReference::Pair>();
    registry.Register<Morvant::Tools::ObjectReference>();
}

}  // namespace Project
