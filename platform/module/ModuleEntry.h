#pragma once

#include "platform/core/TypeRegistry.h"

// The one entry point a code module exports: it registers the module's types in `registry`
// and names the module ("Hotfix, Version=1.0.0.0": simple name, then details after a comma).
// Modules are linked against the host's platform code, which the host exports to them.
#define BG_MODULE_ENTRY_NAME "bg_module_register"

extern "C" [[gnu::visibility("default")]] void bg_module_register(engine::TypeRegistry& registry,
                                                                  const char** moduleName);
