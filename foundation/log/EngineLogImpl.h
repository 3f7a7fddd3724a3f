#pragma once

#include <string>

#include "foundation/log/DefaultLogImpl.h"

namespace Morvant::Log {

// A logger of any factory that writes the enabled levels to the engine log
// (debug and info as info, warn as warning, error and fatal as error).
class EngineLogImpl : public DefaultLogImpl {
public:
    EngineLogImpl(std::string name, ILogFactory& factory) : DefaultLogImpl(std::move(name), factory) {}

    using DefaultLogImpl::Debug;
    using DefaultLogImpl::Error;
    using DefaultLogImpl::Fatal;
    using DefaultLogImpl::Info;
    using DefaultLogImpl::Warn;

    void Debug(std::string_view message) override { Write(Level::DEBUG, message); }
    void Info(std::string_view message) override { Write(Level::INFO, message); }
    void Warn(std::string_view message) override { Write(Level::WARN, message); }
    void Error(std::string_view message) override { Write(Level::ERROR, message); }
    void Fatal(std::string_view message) override { Write(Level::FATAL, message); }

private:
    void Write(Log::Level level, std::string_view message) {
        if (IsEnabled(level)) WriteToEngine(level, message);
    }
};

}  // namespace Morvant::Log
