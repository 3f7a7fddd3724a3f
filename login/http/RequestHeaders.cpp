#include "login/http/RequestHeaders.h"

#include <stdexcept>

#include "platform/core/Debug.h"

namespace Project::Http {

void ApplyRequestHeaders(net::WebRequest& request, const net::HeaderList& headers) {
    for (const auto& [name, value] : headers) {
        if (name.empty() || value.empty()) {
            engine::Debug::LogWarning("Null header: " + name + " = " + (value.empty() ? std::string() : std::string("(hidden)")));
            continue;
        }
        try {
            request.SetRequestHeader(name, value);
        } catch (const std::invalid_argument&) {
            engine::Debug::LogWarning("Bad header not sent: " + name);
        }
    }
}

}  // namespace Project::Http
