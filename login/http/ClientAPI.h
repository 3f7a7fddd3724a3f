#pragma once

#include <string>
#include <vector>

#include "login/http/ClientOptions.h"

namespace Project::Http {

// The facade callers send through; its options are ClientOptions::Default() itself.
class ClientAPI {
public:
    // Applies the options in order to the shared record; later sends use the client then set.
    static void Init(const std::vector<ClientOptions::Option>& options);
    // The configured client's Send.
    static engine::Task<Bytes> Send(std::string url, std::string method, Bytes payload, std::vector<SendOptions::Option> options);
    [[nodiscard]] static ClientOptions& opts() { return ClientOptions::Default(); }
};

}  // namespace Project::Http
