#pragma once

#include <string_view>

#include "foundation/Singleton.h"
#include "platform/core/Value.h"

namespace Project {

// Holds the hot-update module's shared data center; nothing built in reads it.
class SharedDataCenterManager : public Singleton<SharedDataCenterManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.SharedDataCenterManager";

    void Initialize(engine::Value sharedDataCenter) { this->sharedDataCenter = std::move(sharedDataCenter); }

    engine::Value sharedDataCenter;
};

}  // namespace Project
