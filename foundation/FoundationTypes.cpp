#include "foundation/FoundationTypes.h"

#include "foundation/atlas/AtlasBindingHelper.h"
#include "foundation/atlas/AtlasCallbackPreloadList.h"
#include "foundation/atlas/AtlasRelationData.h"
#include "foundation/boot/BootBehaviour.h"
#include "foundation/boot/DebugConsole.h"
#include "foundation/boot/EditorPreloadAssets.h"
#include "foundation/lifecycle/CommonBehaviour.h"
#include "foundation/scene/ObjectReference.h"
#include "foundation/ui/AutoScreenMatchMode.h"
#include "foundation/ui/SpriteCollection.h"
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
    registry.Register<Morvant::Tools::AutoScreenMatchMode>();
    registry.Register<SpriteCollection>();
    registry.Register<Atlas::AtlasRelationData::AtlasRelation>();
    registry.Register<Atlas::AtlasRelationData>();
    registry.Register<Atlas::AtlasCallbackPreloadList>();
    registry.Register<Atlas::AtlasBindingHelper>();
}

}  // namespace Project
