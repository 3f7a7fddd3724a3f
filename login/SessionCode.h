#pragma once

#include <cstdint>

namespace Shared {

// The "statusCode" of the "Session" answer.
struct SessionCode {
    static constexpr std::int32_t Success = 1;
    static constexpr std::int32_t Failed = -1;
    static constexpr std::int32_t Maintenance = 10;
    static constexpr std::int32_t StoreUpgrade = 20;
    static constexpr std::int32_t PreviewReconnect = 30;
};

}  // namespace Shared
