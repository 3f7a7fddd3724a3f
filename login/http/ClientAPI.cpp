#include "login/http/ClientAPI.h"

#include "login/http/Client.h"

namespace Project::Http {

void ClientAPI::Init(const std::vector<ClientOptions::Option>& options) {
    for (const ClientOptions::Option& option : options)
        if (option) option(opts());
}

engine::Task<Bytes> ClientAPI::Send(std::string url, std::string method, Bytes payload, std::vector<SendOptions::Option> options) {
    // The call holds the client, so an Init while it runs cannot drop it.
    const std::shared_ptr<IClient> client = opts().Client ? opts().Client : Client::Default();
    engine::Task<Bytes> sending = client->Send(std::move(url), std::move(method), std::move(payload), std::move(options));
    co_return co_await sending;
}

}  // namespace Project::Http
