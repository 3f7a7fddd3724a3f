#pragma once

#include <memory>

#include "login/http/IClient.h"

namespace Project::Http {

// The default client: attempts under one idempotency key with waits of 0, 2, 6, 14 ... s
// (2^n - 2) between them, over the engine's web requests. A connection error, an error status
// or a data error and a 202 answer use up an attempt; a 500 stops at once. Main thread only.
class Client : public IClient {
public:
    [[nodiscard]] static const std::shared_ptr<Client>& Default();

    engine::Task<Bytes> Send(std::string url, std::string method, Bytes payload, std::vector<SendOptions::Option> options) override;
};

}  // namespace Project::Http
