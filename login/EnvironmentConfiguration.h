#pragma once

#include <string>

#include "platform/core/TypeBuilder.h"

namespace Shared {

// The environment answer: the backend title and the function host with its key.
struct EnvironmentConfiguration {
    std::string playFabTitle;
    std::string functionUrl;
    std::string functionKey;

    static void Reflect(engine::TypeBuilder<EnvironmentConfiguration>& b);
};

}  // namespace Shared
