#pragma once

#include <string>

#include "foundation/log/DefaultLogImpl.h"

namespace Morvant::Log {

// A logger of any factory that writes the enabled levels to the engine log
// (debug and info as info, warn as warning, error and fatal as error).
class EngineLogImpl : public DefaultLogImpl {
public:
    EngineLogImpl(std::string name, ILogFactory& factory) : DefaultLogImpl(std::move(name), factory) {}

protected:
    void Write(Log::Level level, std::string_view message) override {
        if (IsEnabled(level)) WriteToEngine(level, message);
    }
};

}  // namespace Morvant::Log
