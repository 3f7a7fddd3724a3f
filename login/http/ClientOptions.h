#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "login/http/IClient.h"

namespace Project::Http {

// Per-process options of the facade: which client sends.
struct ClientOptions {
    using Option = std::function<void(ClientOptions&)>;

    std::shared_ptr<IClient> Client;  // Client::Default() unless an option replaces it

    ClientOptions();
    explicit ClientOptions(const std::vector<Option>& options);

    // The shared record the facade uses.
    [[nodiscard]] static ClientOptions& Default();
};

struct ClientOption {
    [[nodiscard]] static ClientOptions::Option Client(std::shared_ptr<IClient> client);
};

}  // namespace Project::Http
