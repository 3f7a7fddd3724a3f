#include "login/http/SendOptions.h"

#include "platform/sdk/backend/BackendWire.h"

namespace Project::Http {

SendOptions::SendOptions() {
    Headers.set(std::string(playfab::wire::kContentTypeHeader), std::string(playfab::wire::kJsonContentType));
}

SendOptions::SendOptions(const std::vector<Option>& options) : SendOptions() {
    for (const Option& option : options)
        if (option) option(*this);
}

const SendOptions& SendOptions::Default() {
    static const SendOptions defaults;
    return defaults;
}

SendOptions::Option SendOption::MaxRetries(std::int32_t n) {
    return [n](SendOptions& options) { options.MaxRetries = n; };
}

SendOptions::Option SendOption::Timeout(std::int32_t seconds) {
    return [seconds](SendOptions& options) { options.Timeout = seconds; };
}

SendOptions::Option SendOption::Headers(std::string name, std::string value) {
    return [name = std::move(name), value = std::move(value)](SendOptions& options) { options.Headers.set(name, value); };
}

}  // namespace Project::Http
