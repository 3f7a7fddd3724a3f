#include "tools/ToolTypes.h"

#include "platform/core/TypeRegistry.h"
#include "tools/AssetIdRenameHelper.h"
#include "tools/ScreenShotMovie.h"

namespace Tools {

void RegisterToolTypes() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<ScreenShotMovie>();
    registry.Register<AssetIdRenameHelper>();
}

}  // namespace Tools
