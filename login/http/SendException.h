#pragma once

#include <stdexcept>
#include <string>

namespace Project::Http {

// The failure of a send that gave up: its attempts ran out, or the server answered 500.
class SendException : public std::runtime_error {
public:
    explicit SendException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Project::Http
