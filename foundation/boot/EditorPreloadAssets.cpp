#include "foundation/boot/EditorPreloadAssets.h"

#include "platform/core/TypeRegistry.h"
