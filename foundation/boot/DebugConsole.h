#pragma once

#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// The developer console's switch for the runtime profiler overlay.
class DebugConsole : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "Project.DebugConsole";

    // The scene's profiler overlay component (DebugTool.RuntimeProfile), or none.
    engine::Ref<engine::Behaviour> profile;

    // Flips the overlay's enabled flag; nothing without one.
    void TriggerProfile();

    static void Reflect(engine::TypeBuilder<DebugConsole>& type);
};

}  // namespace Project
