#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A code module that was refused or could not be loaded; nothing of it runs.
class ModuleLoadError : public std::runtime_error {
public:
    explicit ModuleLoadError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
