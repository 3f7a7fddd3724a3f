#include "foundation/boot/EditorPreloadAssets.h"

#include "platform/core/TypeRegistry.h"

ENGINE_REGISTER_TYPE(Project::EditorPreloadAssets)
