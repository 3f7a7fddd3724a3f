#include "tools/ToolTypes.h"

#include "platform/core/TypeRegistry.h"
#include "tools/AssetIdRenameHelper.h"
#include "tools/RuntimeProfile.h"
#include "tools/ScreenShotMovie.h"
#include "tools/TaskRuntime.h"

namespace Tools {

void RegisterToolTypes() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<ScreenShotMovie>();
    registry.Register<AssetIdRenameHelper>();
    registry.Register<TaskRuntime>();
    registry.Register<DebugTool::RuntimeProfile>();
}

}  // namespace Tools
