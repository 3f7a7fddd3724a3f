#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "login/http/SendOptions.h"
#include "platform/core/Task.h"

namespace Project::Http {

using Bytes = std::vector<std::uint8_t>;

// Sends one request and completes with the reply body; fails with SendException.
class IClient {
public:
    virtual ~IClient() = default;
    virtual engine::Task<Bytes> Send(std::string url, std::string method, Bytes payload, std::vector<SendOptions::Option> options) = 0;
};

}  // namespace Project::Http
