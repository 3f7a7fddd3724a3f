#include "tools/ToolTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/ui/UiTypes.h"
#include "tools/AssetIdRenameHelper.h"
#include "tools/RuntimeProfile.h"
#include "tools/ScreenShotMovie.h"
#include "tools/TaskRuntime.h"
#include "tools/TaskScheduleStore.h"
#ifdef BG_ADMIN_API
#include "platform/sdk/admin/PlayFabAdminAPI.h"
#endif

namespace Tools {

void RegisterToolTypes() {
    ui::RegisterUiTypes();  // the tools draw their panels with the UI layer
    playfab::RegisterModelTypes();  // the backend calls read and write the SDK's models
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<ScreenShotMovie>();
    registry.Register<AssetIdRenameHelper>();
    registry.Register<TaskRuntime>();
    registry.Register<DebugTool::RuntimeProfile>();
    TaskScheduleStore::RegisterRecords();
#ifdef BG_ADMIN_API
    playfab::RegisterAdminApi();  // the scheduler's window offers the administrative calls
#endif
}

}  // namespace Tools
