#include "login/http/ClientOptions.h"

#include "login/http/Client.h"

namespace Project::Http {

ClientOptions::ClientOptions() : Client(Http::Client::Default()) {}

ClientOptions::ClientOptions(const std::vector<Option>& options) : ClientOptions() {
    for (const Option& option : options)
        if (option) option(*this);
}

ClientOptions& ClientOptions::Default() {
    static ClientOptions defaults;
    return defaults;
}

ClientOptions::Option ClientOption::Client(std::shared_ptr<IClient> client) {
    return [client = std::move(client)](ClientOptions& options) { options.Client = client; };
}

}  // namespace Project::Http
