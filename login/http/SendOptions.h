#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/OrderedMap.h"

namespace Project::Http {

// Per-request options: the defaults, then each option in order.
struct SendOptions {
    using Option = std::function<void(SendOptions&)>;

    // Attempts allowed; 0 or less means one.
    std::int32_t MaxRetries = 0;
    // Seconds per attempt.
    std::int32_t Timeout = 10;
    // Sent in this order after the idempotency key; "Content-Type" = "application/json" first.
    engine::OrderedMap<std::string, std::string> Headers;

    SendOptions();
    explicit SendOptions(const std::vector<Option>& options);

    // One record made without options; the client builds its own for every call.
    [[nodiscard]] static const SendOptions& Default();
};

// Factories of single options.
struct SendOption {
    [[nodiscard]] static SendOptions::Option MaxRetries(std::int32_t n);
    [[nodiscard]] static SendOptions::Option Timeout(std::int32_t seconds);
    // Adds the header, or replaces the value of one of that name.
    [[nodiscard]] static SendOptions::Option Headers(std::string name, std::string value);
};

}  // namespace Project::Http
