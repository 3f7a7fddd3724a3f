#pragma once

#include <string_view>

#include "platform/core/Behaviour.h"

namespace DebugTool {

// The on-screen profiler overlay: shown while the component is enabled, hidden while disabled.
class RuntimeProfile : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "DebugTool.RuntimeProfile";
};

}  // namespace DebugTool
