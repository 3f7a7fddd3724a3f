#pragma once

#include <string>

#include "foundation/log/LoggerBase.h"

namespace Morvant::Log {

class DefaultLogFactory;

// The default factory's logger: writes every message (its level only answers the
// Is...Enabled properties), to the engine log while the factory is in the engine, else to
// standard output.
class LogImpl : public LoggerBase {
public:
    LogImpl(std::string name, DefaultLogFactory& factory);

    using LoggerBase::Debug;
    using LoggerBase::Error;
    using LoggerBase::Fatal;
    using LoggerBase::Info;
    using LoggerBase::Warn;

    void Debug(std::string_view message) override { Write(Level::DEBUG, message); }
    void Info(std::string_view message) override { Write(Level::INFO, message); }
    void Warn(std::string_view message) override { Write(Level::WARN, message); }
    void Error(std::string_view message) override { Write(Level::ERROR, message); }
    void Fatal(std::string_view message) override { Write(Level::FATAL, message); }

protected:
    [[nodiscard]] Log::Level FactoryLevel() const override;

private:
    void Write(Log::Level level, std::string_view message);

    DefaultLogFactory& _factory;
};

}  // namespace Morvant::Log
